// Taps kept lit and keys fading out: after its release a key may stay in the held colours
// until "keepTapsLit" ms have passed since its press, then blend to the loose colours over
// "fadeOut" ms. Only the picture does this: such a key is not held, so it shifts no label,
// counts nothing and pauses or traps nothing. Worked out at capture time from the clock.
#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include "codes/code_kinds.h"

using CodeSet = std::bitset<highestInputCode + 1>;

constexpr int32_t maxTapGlowMs = 1000;  // the most either setting accepts

struct TapTiming {
  int32_t keepMs = 0;  // a press stays lit at least this long, counted from the press
  int32_t fadeMs = 0;  // then it blends from held to loose over this long
};

// A released key on its way to loose: `heldShare` of its colours are the held ones (1 to
// 255; 255 is the held look, 0 would be loose and is never listed).
struct FadingCode {
  int32_t code;
  uint8_t heldShare;
};
bool operator==(const FadingCode& a, const FadingCode& b);

// What a frame shows beyond the held codes.
struct TapGlowFrame {
  CodeSet kept;                     // drawn in the held colours
  std::vector<FadingCode> fading;   // by code, ascending
};

// Keys, mouse buttons and the pad's buttons and directions glow; wheel directions keep
// their own hold, triggers and sticks show their levels.
bool codeGlows(int32_t code);

// The render thread's memory of presses and releases between captures.
struct TapGlow {
  CodeSet wasHeld;  // held in the last capture
  struct Released {
    int32_t code;
    int32_t pressedAtMs;
    int32_t releasedAtMs;
  };
  std::vector<Released> released;  // still kept or fading, by code
  int32_t pressedAtMs[highestInputCode + 1] = {};
};

// One capture at `nowMs`: `held` as the frame shows it (shown codes only). Codes that went
// from held to not held start their keep and fade; a code held again is taken off at once.
// While paused nothing glows and whatever glowed is forgotten.
TapGlowFrame updateTapGlow(TapGlow& glow, const TapTiming& timing, const CodeSet& held, bool paused, int32_t nowMs);

// Forgets every press and release: nothing glows until keys are pressed again.
void forgetTapGlow(TapGlow& glow);

// Whether a frame is owed at `nowMs` without any input: a kept key whose keep has ended,
// or a key fading (one frame per pass). Nothing glowing owes nothing.
bool tapGlowOwesFrame(const TapGlow& glow, const TapTiming& timing, int32_t nowMs);

// An ARGB colour `heldShare`/255 of the way from `loose` to `held`, channel by channel.
uint32_t blendColor(uint32_t loose, uint32_t held, uint8_t heldShare);
