// The pad poller's start rule and sizes from the layout; see pad_rule.h.
#include "app/pad_rule.h"

#include <cmath>

#include "layout/key_cover.h"
#include "layout/keyboard_layout.h"

bool layoutShowsPad(const KeyboardLayout& layout) {
  for (const KeyDefinition& key : layout.keys)
    if (isPadCode(key.keyCode)) return true;
  return false;
}

PadPixels padPixelsOf(const KeyboardLayout& layout) {
  PadPixels pixels;
  auto keepLarger = [](float& kept, float value) {
    if (value > kept) kept = value;  // a NaN size is never kept
  };
  for (const KeyDefinition& key : layout.keys) {
    if (key.keyCode == PadLeftTrigger) keepLarger(pixels.triggerHeight[0], std::fabs(key.height));
    if (key.keyCode == PadRightTrigger) keepLarger(pixels.triggerHeight[1], std::fabs(key.height));
    if (key.keyCode == PadLeftStick) keepLarger(pixels.stickRadius[0], stickCircleRadius(key.width, key.height));
    if (key.keyCode == PadRightStick) keepLarger(pixels.stickRadius[1], stickCircleRadius(key.width, key.height));
  }
  return pixels;
}
