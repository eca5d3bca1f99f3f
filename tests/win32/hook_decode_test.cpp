// What the low-level hooks make of each Windows event: the input record it becomes.
#include <windows.h>

#include <gtest/gtest.h>

#include "input/hook_decode.h"

namespace {

uint32_t highWord(int value) { return static_cast<uint32_t>(static_cast<uint16_t>(value)) << 16; }

void expectRecord(const InputRecord& got, InputDevice device, InputAction action, InputCode code,
                  const char* what) {
  EXPECT_EQ(got.device, device) << what;
  EXPECT_EQ(got.action, action) << what;
  EXPECT_EQ(got.code, code) << what;
}

}  // namespace

TEST(HookDecode, KeyboardMessagesBecomeKeyRecords) {
  struct Case { UINT message; DWORD vk, flags; InputAction action; InputCode code; const char* what; };
  const Case cases[] = {
      {WM_KEYDOWN, 'A', 0, InputAction::Down, 65, "a press"},
      {WM_KEYUP, 'A', 0, InputAction::Up, 65, "a release"},
      {WM_SYSKEYDOWN, VK_CAPITAL, 0, InputAction::Down, capsLockKey, "a press with Alt held"},
      {WM_SYSKEYUP, 'A', 0, InputAction::Up, 65, "a release with Alt held"},
      {WM_KEYDOWN, VK_RETURN, LLKHF_EXTENDED, InputAction::Down, NumpadEnter, "the keypad Enter"},
      {WM_KEYUP, VK_RETURN, LLKHF_EXTENDED, InputAction::Up, NumpadEnter, "its release"},
      {WM_KEYDOWN, VK_RETURN, 0, InputAction::Down, 13, "the main Enter"},
      {WM_KEYDOWN, VK_RIGHT, LLKHF_EXTENDED, InputAction::Down, VK_RIGHT, "no other extended key is renumbered"},
      {WM_KEYDOWN, VK_LSHIFT, 0, InputAction::Down, leftShiftKey, "left Shift, not the generic 16"},
      {WM_CHAR, 'B', 0, InputAction::Other, 66, "any other message"},
  };
  for (const Case& c : cases)
    expectRecord(decodeKeyboardEvent(c.message, c.vk, c.flags), InputDevice::Keyboard, c.action, c.code, c.what);
}

TEST(HookDecode, MouseMessagesBecomeButtonWheelAndMotionRecords) {
  struct Case { UINT message; uint32_t mouseData; InputAction action; InputCode code; const char* what; };
  const Case cases[] = {
      {WM_LBUTTONDOWN, 0, InputAction::Down, MouseLeft, "left down"},
      {WM_LBUTTONUP, 0, InputAction::Up, MouseLeft, "left up"},
      {WM_RBUTTONDOWN, 0, InputAction::Down, MouseRight, "right down"},
      {WM_RBUTTONUP, 0, InputAction::Up, MouseRight, "right up"},
      {WM_MBUTTONDOWN, 0, InputAction::Down, MouseMiddle, "middle down"},
      {WM_MBUTTONUP, 0, InputAction::Up, MouseMiddle, "middle up"},
      {WM_XBUTTONDOWN, highWord(XBUTTON1), InputAction::Down, MouseX1, "first extra down"},
      {WM_XBUTTONUP, highWord(XBUTTON1), InputAction::Up, MouseX1, "first extra up"},
      {WM_XBUTTONDOWN, highWord(XBUTTON2), InputAction::Down, MouseX2, "second extra down"},
      {WM_XBUTTONUP, highWord(XBUTTON2), InputAction::Up, MouseX2, "second extra up"},
      {WM_XBUTTONDOWN, highWord(3), InputAction::Unnamed, 0, "an extra button with no code"},
      {WM_MOUSEWHEEL, highWord(WHEEL_DELTA), InputAction::Notch, WheelUp, "a notch forward"},
      {WM_MOUSEWHEEL, highWord(-WHEEL_DELTA), InputAction::Notch, WheelDown, "a notch backward"},
      {WM_MOUSEHWHEEL, highWord(WHEEL_DELTA), InputAction::Notch, WheelRight, "a notch right"},
      {WM_MOUSEHWHEEL, highWord(-WHEEL_DELTA), InputAction::Notch, WheelLeft, "a notch left"},
      // Only whole single notches count.
      {WM_MOUSEWHEEL, highWord(2 * WHEEL_DELTA), InputAction::Unnamed, 0, "two notches at once"},
      {WM_MOUSEWHEEL, highWord(30), InputAction::Unnamed, 0, "a high-resolution step"},
      {WM_MOUSEHWHEEL, highWord(-2 * WHEEL_DELTA), InputAction::Unnamed, 0, "two notches left at once"},
      {WM_MOUSEWHEEL, WHEEL_DELTA, InputAction::Unnamed, 0, "the delta is the high word only"},
      {WM_LBUTTONDBLCLK, 0, InputAction::Other, 0, "a double click"},
      {WM_RBUTTONDBLCLK, 0, InputAction::Other, 0, "a right double click"},
      {WM_MBUTTONDBLCLK, 0, InputAction::Other, 0, "a middle double click"},
      {WM_XBUTTONDBLCLK, highWord(XBUTTON1), InputAction::Other, 0, "an extra double click"},
  };
  for (const Case& c : cases)
    expectRecord(decodeMouseEvent(c.message, 7, 8, c.mouseData, 500), InputDevice::Mouse, c.action, c.code, c.what);

  const InputRecord move = decodeMouseEvent(WM_MOUSEMOVE, -40, 1200, 0, 123456);
  expectRecord(move, InputDevice::Mouse, InputAction::Motion, 0, "a move");
  EXPECT_EQ(move.x, -40);
  EXPECT_EQ(move.y, 1200);
  EXPECT_EQ(move.time, 123456u);
}
