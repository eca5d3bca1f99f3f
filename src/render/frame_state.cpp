// Two frame states compared field by field: equal states draw the same picture.
#include "render/frame_state.h"

#include <algorithm>
#include <iterator>

namespace {

// Names must match exactly, so two spellings of one font that differ only in case count as
// different.
bool sameFont(const FontSettings& a, const FontSettings& b) {
  return a.name == b.name && a.width == b.width && a.height == b.height;
}

}  // namespace

// A field added to FrameState must be compared here too, or two states differing only in it pass
// as the same picture.
bool operator==(const FrameState& a, const FrameState& b) {
  // Built-in arrays are compared element by element, since == on them would compare addresses.
  for (int d = 0; d < wheelDirectionCount; ++d)
    if (a.wheelCount[d] != b.wheelCount[d]) return false;
  // Speeds are compared without tolerance, so 0.5 and 0.5000001 make different states.
  return a.held == b.held && a.shiftDown == b.shiftDown && a.capsLockOn == b.capsLockOn && a.speedX == b.speedX &&
         a.speedY == b.speedY && a.clientWidth == b.clientWidth && a.clientHeight == b.clientHeight &&
         a.colors == b.colors && a.indicator == b.indicator && sameFont(a.fonts.large, b.fonts.large) &&
         sameFont(a.fonts.small, b.fonts.small) && a.paused == b.paused && a.noController == b.noController &&
         std::equal(std::begin(a.counters), std::end(a.counters), std::begin(b.counters)) &&
         a.keyCounts == b.keyCounts && a.pad == b.pad && a.glow.kept == b.glow.kept && a.glow.fading == b.glow.fading;
}
