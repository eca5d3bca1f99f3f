// The notification-area icon shown while clicks go through the window: Keyvista's icon, a tip
// that says what a click does (trayIconTip), its events sent to the window as trayCallbackMessage.
#pragma once
#include <windows.h>

constexpr UINT trayCallbackMessage = WM_APP + 0x58;

bool addTrayIcon(HWND window, HINSTANCE instance, UINT callbackMessage);
void removeTrayIcon(HWND window);
