// The label rule of the counter keys, shared by the frame, the checker and the editor.
#pragma once
#include <string>
#include <string_view>

// A counter key's label with its number: "#" stands for it, and a label without one gets
// a space and the number after it.
std::wstring counterLabel(std::wstring_view label, std::wstring_view number);
