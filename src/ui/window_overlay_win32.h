// The overlay options on the real window: the layered attributes (click-through, opacity,
// the background's colour key), always on top with its once-a-second check, and the
// notification-area icon that is shown while clicks go through the window or its background.
#pragma once
#include <windows.h>

#include "ui/window_options.h"

struct WindowContext;

// Reads the options from the store and finds out whether layered windows can show; before
// the window is created. The window procedure handles the options' messages from then on.
void prepareWindowOptions(WindowContext& context);
bool windowOptionsPrepared();
WindowOptions effectiveWindowOptions(const WindowOptionsState& state);

// After the window is created, before it is shown: layered attributes, topmost timer,
// notification icon, the message that tells of a new taskbar.
void startWindowOptions(HWND window);
// Removes the notification icon and the timer.
void stopWindowOptions(HWND window);

// The options chosen (from the menu or the icon): stored, and the window moved to them.
void chooseWindowOptions(HWND window, const WindowOptions& next);
// After the composition or the renderer changed: the options as the window can now carry
// them (click-through and opacity come or go on Windows 7 without composition).
void refreshLayeredWindows(HWND window);

// Whether the settings dialog or a question box of Keyvista is open, and brings it forward.
bool modalOpen(HWND window);
void bringModalForward(HWND window);

// The messages the overlay needs; true when handled, with the procedure's result.
bool handleWindowOverlayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
