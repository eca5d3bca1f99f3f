// Registers the main window for session notifications (WM_WTSSESSION_CHANGE), at whose
// unlock the main thread re-reads the system's Caps Lock toggle.
#pragma once
#include <windows.h>

void startSessionWatch(HWND window);
void stopSessionWatch(HWND window);
