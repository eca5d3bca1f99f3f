// The settings dialog's place beside the main window.
#include "ui/dialog_placement.h"

#include <algorithm>

namespace {

// `start` moved as little as possible so that [start, start + size) lies in [low, high).
int64_t slide(int64_t start, int64_t size, int64_t low, int64_t high) {
  return std::max(low, std::min(start, high - size));
}

}  // namespace

bool dialogBesideWindow(const ScreenRect& window, int32_t width, int32_t height, const ScreenRect& workArea,
                        int32_t& x, int32_t& y) {
  const int64_t w = width, h = height;
  if (w <= 0 || h <= 0 || w > int64_t{workArea.right} - workArea.left || h > int64_t{workArea.bottom} - workArea.top)
    return false;
  struct Side {
    int64_t x, y;
    bool horizontal;  // beside (left or right) rather than above or below
  };
  const Side sides[] = {
      {int64_t{window.right} + dialogGap, window.top, true},
      {int64_t{window.left} - dialogGap - w, window.top, true},
      {window.left, int64_t{window.bottom} + dialogGap, false},
      {window.left, int64_t{window.top} - dialogGap - h, false},
  };
  for (const Side& side : sides) {
    int64_t left = side.x, top = side.y;
    if (side.horizontal) {
      if (left < workArea.left || left + w > workArea.right) continue;
      top = slide(top, h, workArea.top, workArea.bottom);
    } else {
      if (top < workArea.top || top + h > workArea.bottom) continue;
      left = slide(left, w, workArea.left, workArea.right);
    }
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    return true;
  }
  return false;
}
