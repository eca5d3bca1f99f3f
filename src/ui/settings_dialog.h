// The modal settings dialog opened from the window's menu.
#pragma once
#include <windows.h>

void openSettingsDialog(HWND owner);
INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
