// The visualiser window: close into an orderly exit, redraw on paint, keep the layout's
// proportions, and the right-click menu.
#pragma once
#include <windows.h>

LRESULT CALLBACK MainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void saveWindowPosition(HWND window);
LRESULT runMenuCommand(int index, HWND window);
