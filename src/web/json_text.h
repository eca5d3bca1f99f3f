// Writing JSON text: strings from UTF-8 and numbers, as the pages read them.
#pragma once
#include <string>

void appendJsonString(std::string& out, const std::string& utf8);
std::string jsonString(const std::string& utf8);
// With `digits` significant digits (9 keep a float exact, 17 a double); an infinity as the
// largest double of its sign, NaN as 0, which JSON cannot hold.
std::string jsonNumber(double value, int digits = 9);
