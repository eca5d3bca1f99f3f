// The "Browser source" dialog opened from the window's menu: serving on or off, other
// computers allowed or not, the port, the addresses to paste into OBS with the size to give
// it, and "New address". Every change acts at once through the app's browser source.
#pragma once
#include <windows.h>

// Returns once the dialog is closed.
void openBrowserSourceDialog(HWND owner);
