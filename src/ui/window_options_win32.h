// The overlay options on the real window: creation styles and size, frame changes that keep
// the client area in place, the resize band and drag-to-move of a frameless window, the
// layered attributes, the once-a-second topmost check, the popup menu and the
// notification-area icon that leads back to it while clicks go through the window.
#pragma once
#include <windows.h>

#include "ui/window_options.h"

struct KeyboardLayout;
struct WindowContext;

// Reads the options from the store and finds out whether layered windows can show; before
// the window is created. The context must live until stopWindowOptions.
void prepareWindowOptions(WindowContext& context);
WindowOptions effectiveWindowOptions(const WindowOptionsState& state);

// The outer size of the layout's picture at a DPI for windows of these styles: the client
// area is the same as in the ordinary frame.
OuterSize layoutOuterSizeForStyles(const KeyboardLayout& layout, int32_t dpi, const WindowStyles& styles);
// The same for the window as it is now (its DPI and frame).
OuterSize layoutOuterSizeForWindow(HWND window, const KeyboardLayout& layout);
// True while the window is resized for a frame change, which keeps the client area itself.
bool windowFrameChanging();

// After the window is created, before it is shown: layered attributes, topmost timer,
// notification icon, the message that tells of a new taskbar.
void startWindowOptions(HWND window);
// Removes the notification icon and the timer.
void stopWindowOptions(HWND window);

// The messages the options need; true when handled, with the procedure's result.
bool handleWindowOptionsMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The popup menu at a screen point; its choice comes back as WM_COMMAND.
void showWindowMenu(HWND window, POINT at);

// The notification-area icon (tray_icon_win32.cpp): Keyvista's icon, tip "Keyvista".
bool addTrayIcon(HWND window, HINSTANCE instance, UINT callbackMessage);
void removeTrayIcon(HWND window);
constexpr UINT trayCallbackMessage = WM_APP + 0x58;
