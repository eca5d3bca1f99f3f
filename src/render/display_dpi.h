// The DPI Windows draws a window at, found with whatever the running Windows offers.
#pragma once
#include <windows.h>

#include <cstdint>

// The screen's DPI as the system reports it (the one DPI of Windows 7 and 8).
int32_t systemDpi();
// The DPI of the window's monitor: GetDpiForWindow (Windows 10 1607 and later) or
// GetDpiForMonitor (Windows 8.1), both looked up at run time; else systemDpi(). 96 when
// nothing answers.
int32_t windowDpi(HWND window);
