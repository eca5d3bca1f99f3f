// One picture as plain data: which codes are lit, the live numbers, the pad's levels, the
// colours and fonts, the pause. Captured once per frame (frame_capture.h) and handed to
// every viewer; frame composition (frame.h) draws it, so two equal states are the same picture.
#pragma once
#include <cstdint>
#include <vector>

#include "codes/code_kinds.h"
#include "codes/pad_levels.h"
#include "config/live_settings.h"
#include "render/font_settings.h"
#include "render/tap_glow.h"

// The two label fonts, unscaled, as the settings give them.
struct FrameFonts {
  FontSettings large;
  FontSettings small;
};

struct FrameState {
  CodeSet held;  // held codes that some key shows
  bool shiftDown = false;
  bool capsLockOn = false;
  // The notch counts that held wheel keys show; 0 where no count is shown.
  uint32_t wheelCount[wheelDirectionCount] = {};
  // The indicator's mean speeds; 0 for a layout without one.
  double speedX = 0.0, speedY = 0.0;
  // The pad's triggers and sticks; at rest for a layout without keys that show them.
  PadLevels pad;
  // The client area the back buffer is presented into.
  int32_t clientWidth = 0, clientHeight = 0;
  FrameSettings colors;
  MouseIndicatorSettings indicator;
  FrameFonts fonts;
  // Paused: every key loose, and a "Paused" badge where it covers no key.
  bool paused = false;
  // The program looks for a pad for its layout and none is connected: a "No controller" badge.
  bool noController = false;
  // The numbers of the counter keys (PressesPerSecond, TotalPresses, PeakPerSecond); 0
  // for those the layout does not show.
  uint32_t counters[3] = {};
  // With "keyCounts": per layout key (file order), its presses; empty otherwise.
  std::vector<uint32_t> keyCounts;
  // Released keys still kept lit or fading ("keepTapsLit", "fadeOut"); empty with both 0.
  TapGlowFrame glow;
};

bool operator==(const FrameState& a, const FrameState& b);
inline bool operator!=(const FrameState& a, const FrameState& b) { return !(a == b); }
