// The visualiser window: close into an orderly exit, redraw on paint, keep the layout's
// proportions, and the right-click menu (window_menu_win32.h).
#pragma once
#include <windows.h>

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the window class, creates the window at the stored position (moved onto an
// attached monitor when that position is off every screen, sized for its monitor's scale)
// and shows it. Works on the record set with setWindowContext; null when it cannot be made.
HWND startMainWindow(int showCommand);
// The window stays until the process ends: hidden, so that a box shown now cannot let the
// user reach its menu, whose commands need what the teardown releases.
void stopMainWindow(HWND window);
