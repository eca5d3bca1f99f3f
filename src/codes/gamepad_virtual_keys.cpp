// Windows' gamepad virtual keys and the pad codes that show the same controls.
#include "codes/gamepad_virtual_keys.h"

namespace {

// In virtual-key order, from VK_GAMEPAD_A: A, B, X, Y, the right and the left shoulder, the
// left and the right trigger, the pad's four directions, Menu (Start), View (Back), the two
// stick clicks, then each stick's up, down, right and left.
constexpr InputCode padCodes[] = {
    PadA, PadB, PadX, PadY, PadRightShoulder, PadLeftShoulder, PadLeftTrigger, PadRightTrigger,
    PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight, PadStart, PadBack, PadLeftStickClick, PadRightStickClick,
    PadLeftStickUp, PadLeftStickUp + 1, PadLeftStickUp + 3, PadLeftStickUp + 2,
    PadRightStickUp, PadRightStickUp + 1, PadRightStickUp + 3, PadRightStickUp + 2,
};
static_assert(sizeof(padCodes) / sizeof(padCodes[0]) == lastGamepadVirtualKey - firstGamepadVirtualKey + 1,
              "one pad code per gamepad virtual key");

}  // namespace

InputCode padCodeForGamepadVirtualKey(int32_t virtualKey) {
  return isGamepadVirtualKey(virtualKey) ? padCodes[virtualKey - firstGamepadVirtualKey] : 0;
}
