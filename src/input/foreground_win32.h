// The foreground window as a plain number, and the program path lookup for it.
#pragma once
#include <cstdint>
#include <string>

uintptr_t foregroundWindowNow();
// A ProgramPathLookup (input/foreground_pause.h).
bool programPathOfWindow(uintptr_t window, std::wstring& path);
