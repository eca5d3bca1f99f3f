// What the pad's trigger and stick codes carry beyond held or loose: a trigger's pull and a
// stick's position. The pad poller writes these and the frame draws them, so they sit
// below both.
#pragma once
#include <cstdint>

// A stick's position on the unit disc, +y up; (0, 0) inside the dead zone.
struct StickPosition {
  float x = 0.0f, y = 0.0f;
  bool outsideDeadZone = false;
};
bool operator==(const StickPosition& a, const StickPosition& b);

// The triggers' pulls and the sticks' positions: what the input state keeps for the frame.
struct PadLevels {
  uint8_t trigger[2] = {};  // left, right pull, 0 to 255
  StickPosition stick[2];   // left, right
};
bool operator==(const PadLevels& a, const PadLevels& b);

// The fraction of a trigger key filled from the bottom.
inline float triggerFill(uint8_t pull) { return pull / 255.0f; }
