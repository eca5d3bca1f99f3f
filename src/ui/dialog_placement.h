// Where the settings dialog opens: beside Keyvista's window where the screen has room, so
// it hides none of the keys whose colours it changes.
#pragma once
#include <cstdint>

#include "ui/window_rules.h"  // ScreenRect

// The gap between the window and the dialog beside it, in pixels.
constexpr int32_t dialogGap = 8;

// The top-left corner for a dialog of this size: right of the window, else left of it,
// else below, else above, each wholly inside the work area and as level with the window's
// top (or left) edge as the work area allows. False when no side has room; the dialog then
// stays where the system puts it.
bool dialogBesideWindow(const ScreenRect& window, int32_t width, int32_t height, const ScreenRect& workArea,
                        int32_t& x, int32_t& y);
