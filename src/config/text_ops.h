// Small text operations shared by the settings store, the layout reader and the UI.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_encoding.h"  // the file text and its tokens, which these callers read too

// Replaces occurrences of a non-empty pattern, as if searching again from the start after
// each replacement, so occurrences that a replacement forms out of its neighbours go too.
// Linear in the text for a fixed pattern. The replacement must not contain the pattern
// (the replacing would never end).
std::wstring replaceAll(std::wstring text, std::wstring_view pattern, std::wstring_view replacement);

std::wstring escapeSpaces(std::wstring_view text);    // " "    -> "%20%"
std::wstring unescapeSpaces(std::wstring_view text);  // "%20%" -> " "

// An optional sign followed by one or more ASCII digits and nothing else.
bool isWholeNumber(std::wstring_view text);

// The value of a whole number; any other text, and a whole number outside the signed
// 32-bit range, gives 0.
int32_t parseIntOrZero(std::wstring_view text);

// The value of a whole number within the signed 32-bit range; false for any other text,
// leaving `value` as it was.
bool parseInt32(std::wstring_view text, int32_t& value);

std::wstring formatInt(int32_t value);

bool endsWith(std::wstring_view text, std::wstring_view suffix);
