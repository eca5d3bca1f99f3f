// The notification-area icon shown while clicks go through the window or its background:
// Keyvista's icon, a tip that says what a click does, its events sent to the window as
// trayCallbackMessage.
#pragma once
#include <windows.h>

constexpr UINT trayCallbackMessage = WM_APP + 0x58;

// Adds the icon, or brings the one there up to date (a new tip).
bool addTrayIcon(HWND window, HINSTANCE instance, UINT callbackMessage, const wchar_t* tip);
void removeTrayIcon(HWND window);
