// The modal settings dialog opened from the window's menu.
#pragma once
#include <windows.h>

// Returns once the dialog is closed.
void openSettingsDialog(HWND owner);
// For the owner's WM_ENTERIDLE from the dialog: it is up and painted, and waits for input.
void settingsDialogIdle();
INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
