// The size a renderer makes its picture at: what a Direct3D back buffer made now would
// measure.
#pragma once
#include <windows.h>

// The client size the window has, or has once restored when it is minimised now (a
// shortcut set to "Run: Minimized" gives a 0 x 0 client area); 0 x 0 when neither is known.
SIZE restoredClientSize(HWND window);
