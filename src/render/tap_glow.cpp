// Keeping taps lit and fading released keys, from the captures' held codes and the clock.
#include "render/tap_glow.h"

#include <algorithm>

namespace {

// Milliseconds from `from` to `to` on a wrapping clock; a clock that went back reads as 0.
int32_t elapsedMs(int32_t from, int32_t to) {
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
  return elapsed < 0 ? 0 : elapsed;
}

int32_t clampTiming(int32_t ms) { return std::clamp(ms, 0, maxTapGlowMs); }

// Time since the key became loose as far as its keep goes: since its release, or since its
// keep ended when that came later; negative while still kept.
int32_t sinceKeepEnded(const TapGlow::Released& r, int32_t keepMs, int32_t nowMs) {
  const int32_t sincePress = elapsedMs(r.pressedAtMs, nowMs);
  const int32_t sinceRelease = elapsedMs(r.releasedAtMs, nowMs);
  return std::min(sinceRelease, sincePress - keepMs);
}

}  // namespace

bool operator==(const FadingCode& a, const FadingCode& b) { return a.code == b.code && a.heldShare == b.heldShare; }

bool codeGlows(int32_t code) {
  switch (codeKindOf(code).kind) {
    case CodeKindId::KeyboardKey:
    case CodeKindId::NumpadEnter:
    case CodeKindId::MouseButton:
    case CodeKindId::PadButton:
    case CodeKindId::PadStickDirection:
      return true;
    default:
      return false;
  }
}

TapGlowFrame updateTapGlow(TapGlow& glow, const TapTiming& timing, const CodeSet& held, bool paused, int32_t nowMs) {
  TapGlowFrame frame;
  if (paused) {
    forgetTapGlow(glow);
    glow.wasHeld = held;
    return frame;
  }
  const int32_t keepMs = clampTiming(timing.keepMs), fadeMs = clampTiming(timing.fadeMs);
  // Held again: held at once, its glow over.
  glow.released.erase(std::remove_if(glow.released.begin(), glow.released.end(),
                                     [&](const TapGlow::Released& r) { return held.test(static_cast<size_t>(r.code)); }),
                      glow.released.end());
  const CodeSet pressed = held & ~glow.wasHeld, let = glow.wasHeld & ~held;
  if ((keepMs || fadeMs) && let.any()) {
    for (size_t code = 0; code < let.size(); ++code)
      if (let.test(code) && codeGlows(static_cast<int32_t>(code)))
        glow.released.push_back(TapGlow::Released{static_cast<int32_t>(code), glow.pressedAtMs[code], nowMs});
    std::sort(glow.released.begin(), glow.released.end(),
              [](const TapGlow::Released& a, const TapGlow::Released& b) { return a.code < b.code; });
  }
  if (pressed.any())
    for (size_t code = 0; code < pressed.size(); ++code)
      if (pressed.test(code)) glow.pressedAtMs[code] = nowMs;
  glow.wasHeld = held;

  std::vector<TapGlow::Released> still;
  still.reserve(glow.released.size());
  for (const TapGlow::Released& r : glow.released) {
    const int32_t loose = sinceKeepEnded(r, keepMs, nowMs);
    if (loose < 0) {
      frame.kept.set(static_cast<size_t>(r.code));
    } else if (loose < fadeMs) {
      // Rounded up, so a key still fading never reads as loose.
      const int32_t share = (255 * (fadeMs - loose) + fadeMs - 1) / fadeMs;
      frame.fading.push_back(FadingCode{r.code, static_cast<uint8_t>(share)});
    } else {
      continue;
    }
    still.push_back(r);
  }
  glow.released.swap(still);
  return frame;
}

void forgetTapGlow(TapGlow& glow) {
  glow.released.clear();
  glow.wasHeld.reset();
}

bool tapGlowOwesFrame(const TapGlow& glow, const TapTiming& timing, int32_t nowMs) {
  const int32_t keepMs = clampTiming(timing.keepMs);
  for (const TapGlow::Released& r : glow.released)
    if (sinceKeepEnded(r, keepMs, nowMs) >= 0) return true;
  return false;
}

uint32_t blendColor(uint32_t loose, uint32_t held, uint8_t heldShare) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t l = static_cast<int32_t>(loose >> shift & 0xFF), h = static_cast<int32_t>(held >> shift & 0xFF);
    const int32_t c = l + ((h - l) * heldShare + (h >= l ? 127 : -127)) / 255;
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}
