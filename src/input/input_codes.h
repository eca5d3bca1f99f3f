// The numbering that layouts and input sources share: 1 to 255 are Windows virtual-key
// codes, the codes above 1024 name what has no virtual key of its own. What each code is
// (held, painted, named) is the table of code_kinds.h.
#pragma once
#include <cstdint>

using InputCode = int32_t;

constexpr InputCode NumpadEnter = 1025;
constexpr InputCode MouseLeft = 1026;
constexpr InputCode MouseRight = 1027;
constexpr InputCode MouseSpeedIndicator = 1028;  // a layout key drawn as the speed indicator; never held
constexpr InputCode WheelUp = 1029;
constexpr InputCode WheelDown = 1030;
constexpr InputCode WheelRight = 1031;
constexpr InputCode WheelLeft = 1032;
constexpr InputCode MouseMiddle = 1033;
constexpr InputCode MouseX1 = 1034;
constexpr InputCode MouseX2 = 1035;
// Counter keys: labels with a live number, never held.
constexpr InputCode PressesPerSecond = 1036;  // presses in the last 1000 ms
constexpr InputCode TotalPresses = 1037;      // presses since the counters were reset
constexpr InputCode PeakPerSecond = 1038;     // the highest PressesPerSecond since then

constexpr int32_t leftShiftKey = 160;
constexpr int32_t rightShiftKey = 161;
constexpr int32_t scrollLockKey = 145;
constexpr int32_t capsLockKey = 20;

// The four wheel codes are kept as a group; their per-direction arrays use this index.
constexpr int wheelDirectionCount = 4;
constexpr int wheelDirection(int32_t code) { return code - WheelUp; }
