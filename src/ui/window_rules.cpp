// The main window's size rules: the layout's outer size, its proportions, the smallest
// width, and where a saved position opens when it lies off the monitors.
#include "ui/window_rules.h"

#include <algorithm>
#include <cmath>

#include "layout/keyboard_layout.h"
#include "platform/int32_range.h"
#include "render/display_scale.h"

// Turns a layout's canvas size into outer window sizes, works out heights for proposed widths, and
// decides where a saved rectangle opens. The DPI version builds on the plain outer size, while
// placeOnScreen rests on the rectangle helpers in the unnamed namespace. Differences of
// coordinates are taken in double or int64_t and narrowed to 32 bits only for the result. Nothing
// is kept between calls.
OuterSize layoutOuterSize(const KeyboardLayout& layout) {
  return {clampToInt32(static_cast<double>(layout.width) + layoutMargin),
          clampToInt32(static_cast<double>(layout.height) + layoutMargin)};
}

OuterSize layoutOuterSizeForDpi(const KeyboardLayout& layout, int32_t dpi) {
  OuterSize size = layoutOuterSize(layout);
  return {scaleForDpi(size.width, dpi), scaleForDpi(size.height, dpi)};
}

float layoutAspectRatio(const KeyboardLayout& layout) {
  double height = static_cast<double>(layout.height) + layoutMargin;
  // Happens at a layout height of -10. heightForWidth divides by this ratio, so a caller tests for
  // 0 before passing it on.
  if (height == 0) return 0.0f;
  return static_cast<float>((static_cast<double>(layout.width) + layoutMargin) / height);
}

int32_t heightForWidth(int32_t width, float aspectRatio) {
  return clampToInt32(std::trunc(static_cast<double>(width) / static_cast<double>(aspectRatio)));
}

bool outerHeightKeepingClientRatio(OuterSize layoutOuter, OuterSize frame, int32_t outerWidth, int32_t& outerHeight) {
  const double clientWidth0 = static_cast<double>(layoutOuter.width) - frame.width;
  const double clientHeight0 = static_cast<double>(layoutOuter.height) - frame.height;
  // clientWidth0 is the divisor below. On false, outerHeight is left untouched.
  if (!(clientWidth0 > 0) || !(clientHeight0 > 0)) return false;
  const double clientWidth = std::max(0.0, static_cast<double>(outerWidth) - frame.width);
  // For a 610 x 210 layout size and a 10 x 10 frame the client is 600 x 200; an outer width of 310
  // gives a client of 300 x 100, so the height is 110.
  outerHeight = clampToInt32(std::round(clientWidth * clientHeight0 / clientWidth0) + frame.height);
  return true;
}

int32_t minimumWindowWidth(OuterSize layoutOuter) { return std::min(minimumOuterWidth, layoutOuter.width); }

namespace {

// An inverted rectangle counts as 0 wide. Without that, overlapArea could multiply two negative
// sides into a positive area for rectangles that do not touch.
int64_t widthOf(const ScreenRect& r) { return std::max<int64_t>(0, static_cast<int64_t>(r.right) - r.left); }
int64_t heightOf(const ScreenRect& r) { return std::max<int64_t>(0, static_cast<int64_t>(r.bottom) - r.top); }

int64_t overlapArea(const ScreenRect& a, const ScreenRect& b) {
  ScreenRect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  return widthOf(both) * heightOf(both);
}

bool contains(const ScreenRect& area, int32_t x, int32_t y) {
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// The start that keeps a span of `length` inside [low, high), or `low` when it is longer.
int64_t fitSpan(int64_t start, int64_t length, int64_t low, int64_t high) {
  // Leaving here keeps high - length from falling below low. In [0, 1920) a span of 400 starting
  // at 1800 moves to 1520, and one starting at -50 moves to 0.
  if (length >= high - low) return low;
  return std::min(std::max(start, low), high - length);
}

}  // namespace

ScreenRect placeOnScreen(const ScreenRect& window, const std::vector<ScreenRect>& workAreas,
                         const ScreenRect& nearest) {
  const int64_t area = widthOf(window) * heightOf(window);
  // Without area the half test below would read 0 >= 0 and keep the window anywhere, so the corner
  // decides instead.
  if (area == 0) {
    for (const ScreenRect& work : workAreas)
      if (contains(work, window.left, window.top)) return window;
  } else {
    int64_t inside = 0;
    // Summed over the work areas, so a window straddling two monitors counts both of its parts.
    for (const ScreenRect& work : workAreas) inside += overlapArea(window, work);
    if (2 * inside >= area) return window;
  }
  if (widthOf(nearest) == 0 || heightOf(nearest) == 0) return window;  // no monitor to move to
  const int64_t width = widthOf(window), height = heightOf(window);
  const int64_t left = fitSpan(window.left, width, nearest.left, nearest.right);
  const int64_t top = fitSpan(window.top, height, nearest.top, nearest.bottom);
  // Only the position changes, the size is kept. A window larger than the area can reach past it,
  // hence the clamp on the far edges.
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), clampToInt32(static_cast<double>(left + width)),
          clampToInt32(static_cast<double>(top + height))};
}
