// Where the running executable is: its path and its folder (module_path_win32.cpp).
#pragma once
#include <string>

// The full path of the running executable.
std::wstring modulePath();
// That path up to and including its last backslash.
std::wstring moduleDirectory();
