// The real window's frame: its size at a DPI for a style, the layout's outer size in it, the
// frame hidden or shown around a client area that stays in place, the saved position, and
// the resize band and drag-to-move of a frameless window.
#pragma once
#include <windows.h>

#include "ui/window_options.h"

struct KeyboardLayout;

// The outer size of the layout's picture at a DPI for windows of these styles: the client
// area is the same as in the ordinary frame.
OuterSize layoutOuterSizeForStyles(const KeyboardLayout& layout, int32_t dpi, const WindowStyles& styles);
// The same for the window as it is now (its DPI and frame).
OuterSize layoutOuterSizeForWindow(HWND window, const KeyboardLayout& layout);
// True while the window is resized for a frame change, which keeps the client area itself.
bool windowFrameChanging();

// Hides or shows the frame around a client area that stays where it is on the screen;
// while minimised, around the place the window is restored to.
void applyFrame(HWND window, bool frameless);

// The window's top-left corner into the settings ("x", "y"); nothing while minimised.
void saveWindowPosition(HWND window);

// A frameless window's hit test (the resize band) and drag-to-move; true when handled,
// with the procedure's result.
bool handleWindowFrameMessage(HWND window, UINT message, LPARAM lParam, LRESULT& result);
