#include "ui/window_rules.h"

#include <cmath>
#include <limits>

#include "layout/keyboard_layout.h"

namespace {

// A layout's header may hold any 32-bit number; the window sizes must not overflow.
int32_t clampToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

OuterSize layoutOuterSize(const KeyboardLayout& layout) {
  return {clampToInt32(static_cast<double>(layout.width) + 10), clampToInt32(static_cast<double>(layout.height) + 10)};
}

float layoutAspectRatio(const KeyboardLayout& layout) {
  double height = static_cast<double>(layout.height) + 10;
  if (height == 0) return 0.0f;
  return static_cast<float>((static_cast<double>(layout.width) + 10) / height);
}

int32_t heightForWidth(int32_t width, float aspectRatio) {
  return clampToInt32(std::trunc(static_cast<double>(width) / static_cast<double>(aspectRatio)));
}
