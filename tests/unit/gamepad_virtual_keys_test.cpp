// Windows' gamepad virtual keys map to the pad codes that show the same control: checked
// by their names, word by word, so the table cannot be off by one or swap two controls.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codes/code_names.h"
#include "codes/gamepad_virtual_keys.h"

TEST(GamepadVirtualKeys, EachNamesTheSameControlAsItsPadCode) {
  // Windows' words for a control, and Keyvista's.
  const std::pair<const char*, const char*> words[] = {
      {"VK_GAMEPAD_", "Pad"},       {"RIGHT_SHOULDER", "RightShoulder"}, {"LEFT_SHOULDER", "LeftShoulder"},
      {"LEFT_TRIGGER", "LeftTrigger"}, {"RIGHT_TRIGGER", "RightTrigger"}, {"DPAD_UP", "DpadUp"},
      {"DPAD_DOWN", "DpadDown"},    {"DPAD_LEFT", "DpadLeft"},           {"DPAD_RIGHT", "DpadRight"},
      {"MENU", "Start"},            {"VIEW", "Back"},                    {"LEFT_THUMBSTICK_BUTTON", "LeftStickClick"},
      {"RIGHT_THUMBSTICK_BUTTON", "RightStickClick"}, {"LEFT_THUMBSTICK_", "LeftStick"},
      {"RIGHT_THUMBSTICK_", "RightStick"}, {"UP", "Up"}, {"DOWN", "Down"}, {"LEFT", "Left"}, {"RIGHT", "Right"},
  };
  std::set<InputCode> used;
  for (int32_t vk = firstGamepadVirtualKey; vk <= lastGamepadVirtualKey; ++vk) {
    std::string name = virtualKeyName(vk);
    for (const auto& [windows, own] : words) {
      const size_t at = name.find(windows);
      if (at != std::string::npos) name.replace(at, std::string(windows).size(), own);
    }
    const InputCode pad = padCodeForGamepadVirtualKey(vk);
    ASSERT_NE(pad, 0) << vk;
    EXPECT_EQ(inputCodeName(pad), name) << virtualKeyName(vk);
    EXPECT_TRUE(used.insert(pad).second) << "two virtual keys name " << inputCodeName(pad);
  }
  for (int32_t code : {0, 65, firstGamepadVirtualKey - 1, lastGamepadVirtualKey + 1, 1040}) {
    EXPECT_FALSE(isGamepadVirtualKey(code)) << code;
    EXPECT_EQ(padCodeForGamepadVirtualKey(code), 0) << code;
  }
}
