// The main window's popup menu on the real window: its rows with what each item does, the
// popup built from them at a point, the one dispatcher of its commands (from the window's
// menu, the notification icon's, or WM_COMMAND sent by anyone), and the notification icon's
// events, which lead to the menu or out of click-through.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/window_menu.h"

// The entries of the window's rows for a state.
std::vector<MenuEntry> windowMenuEntries(const MenuState& state);

// The popup menu at a screen point; its choice comes back as WM_COMMAND.
void showWindowMenu(HWND window, POINT at);
// A command of the menu by its id, carried out through its row when the menu as it is now
// offers it; any other id does nothing.
void runMenuCommand(uint32_t command, HWND window);

// The keyboard's menu request on a frameless window and the notification icon's events;
// true when handled, with the procedure's result.
bool handleWindowMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
