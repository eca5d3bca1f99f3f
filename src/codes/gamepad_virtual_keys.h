// Windows' gamepad virtual keys (VK_GAMEPAD_A, 195, to VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT,
// 218): the keyboard hook never reports them, so a layout key with one never lights. Each
// has a pad code of Keyvista's own that shows the same control.
#pragma once
#include <cstdint>

#include "codes/input_codes.h"

constexpr int32_t firstGamepadVirtualKey = 0xC3;
constexpr int32_t lastGamepadVirtualKey = 0xDA;

constexpr bool isGamepadVirtualKey(int32_t code) {
  return code >= firstGamepadVirtualKey && code <= lastGamepadVirtualKey;
}

// The pad code that shows what the virtual key names; 0 for a code that is no gamepad
// virtual key.
InputCode padCodeForGamepadVirtualKey(int32_t virtualKey);
