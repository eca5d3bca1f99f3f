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
// An XInput pad: buttons, triggers, sticks, and each stick's four half-way directions.
constexpr InputCode PadA = 1040;
constexpr InputCode PadB = 1041;
constexpr InputCode PadX = 1042;
constexpr InputCode PadY = 1043;
constexpr InputCode PadLeftShoulder = 1044;
constexpr InputCode PadRightShoulder = 1045;
constexpr InputCode PadBack = 1046;
constexpr InputCode PadStart = 1047;
constexpr InputCode PadLeftStickClick = 1048;
constexpr InputCode PadRightStickClick = 1049;
constexpr InputCode PadDpadUp = 1050;
constexpr InputCode PadDpadDown = 1051;
constexpr InputCode PadDpadLeft = 1052;
constexpr InputCode PadDpadRight = 1053;
constexpr InputCode PadLeftTrigger = 1054;
constexpr InputCode PadRightTrigger = 1055;
constexpr InputCode PadLeftStick = 1056;
constexpr InputCode PadRightStick = 1057;
constexpr InputCode PadLeftStickUp = 1058;  // then down, left, right
constexpr InputCode PadRightStickUp = 1062;
constexpr InputCode PadRightStickRight = 1065;

// Keyboard keys, keypad Enter, mouse buttons and pad buttons all lie below this: the press
// counters keep a count for each code below it, and the stats file holds no other.
constexpr int32_t countedCodeLimit = 1152;

constexpr int32_t leftShiftKey = 160;
constexpr int32_t rightShiftKey = 161;
constexpr int32_t scrollLockKey = 145;
constexpr int32_t capsLockKey = 20;

// The four wheel codes are kept as a group; their per-direction arrays use this index.
constexpr int wheelDirectionCount = 4;
constexpr int wheelDirection(int32_t code) { return code - WheelUp; }
