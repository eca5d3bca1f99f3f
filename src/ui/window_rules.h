// The main window's size rules, kept free of Windows calls.
#pragma once
#include <cstdint>
#include <vector>

struct KeyboardLayout;

struct OuterSize {
  int32_t width;
  int32_t height;
};

// What the window's outer size adds to the layout's canvas each way, the frame included.
constexpr int32_t layoutMargin = 10;

// The layout's canvas plus layoutMargin pixels each way.
OuterSize layoutOuterSize(const KeyboardLayout& layout);

// The outer size at a monitor's DPI: round((width + 10) * s) x round((height + 10) * s),
// s = DPI / 96; at 96 DPI the same as layoutOuterSize.
OuterSize layoutOuterSizeForDpi(const KeyboardLayout& layout, int32_t dpi);

// (width + 10) / (height + 10) as a 32-bit float; 0 (no rule) when the height gives no ratio.
float layoutAspectRatio(const KeyboardLayout& layout);

// The outer height that keeps the proportions for a proposed outer width, truncated.
int32_t heightForWidth(int32_t width, float aspectRatio);

// The outer height that gives the client area, at a proposed outer width, the proportions
// of the back buffer: the client area of the window at its layout size `layoutOuter`.
// `frame` is the outer size less the client size. Rounded to the nearest pixel, so the
// layout size itself comes back exactly. False when the layout size leaves no client area.
bool outerHeightKeepingClientRatio(OuterSize layoutOuter, OuterSize frame, int32_t outerWidth, int32_t& outerHeight);

// The narrowest the window may be dragged: 200 pixels, or the layout's own width when
// that is less, so a small layout still opens at its size.
constexpr int32_t minimumOuterWidth = 200;
int32_t minimumWindowWidth(OuterSize layoutOuter);

// A rectangle in screen pixels, right and bottom exclusive.
struct ScreenRect {
  int32_t left, top, right, bottom;
};

// Where a window goes before it is created. Kept as it is while at least half of its area
// lies inside the monitors' work areas; otherwise moved into `nearest` (the work area of the
// monitor nearest to it) with its top-left corner inside, as far in as its size allows: a
// window wider or taller than the area aligns to the area's left or top edge. A window
// without area counts as visible when its top-left corner lies in a work area.
ScreenRect placeOnScreen(const ScreenRect& window, const std::vector<ScreenRect>& workAreas,
                         const ScreenRect& nearest);

// placeOnScreen with the work areas of the monitors attached now (Windows side).
ScreenRect placeOnAttachedMonitors(const ScreenRect& window);
