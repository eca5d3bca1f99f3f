// Decoding the low-level hooks' events into input records.
#include <windows.h>

#include "input/hook_decode.h"

namespace {

uint16_t highWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }

InputRecord extraButton(InputAction action, uint32_t mouseData) {
  switch (highWord(mouseData)) {
    case XBUTTON1: return mouseRecord(action, MouseX1);
    case XBUTTON2: return mouseRecord(action, MouseX2);
  }
  return mouseRecord(InputAction::Unnamed);
}

// Only whole single notches count: a high-resolution wheel's smaller steps and a report of
// several notches at once name no code.
InputRecord wheel(uint32_t mouseData, InputCode forwardCode, InputCode backwardCode) {
  switch (static_cast<int16_t>(highWord(mouseData))) {
    case WHEEL_DELTA: return mouseRecord(InputAction::Notch, forwardCode);
    case -WHEEL_DELTA: return mouseRecord(InputAction::Notch, backwardCode);
  }
  return mouseRecord(InputAction::Unnamed);
}

}  // namespace

InputRecord decodeKeyboardEvent(uint32_t message, uint32_t vkCode, uint32_t flags) {
  // Enter on the keypad is Enter with the extended-key flag; no other key is renumbered.
  const InputCode code = vkCode == VK_RETURN && (flags & LLKHF_EXTENDED) ? NumpadEnter : static_cast<InputCode>(vkCode);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return keyRecord(InputAction::Down, code);
    case WM_KEYUP:
    case WM_SYSKEYUP: return keyRecord(InputAction::Up, code);
  }
  return keyRecord(InputAction::Other, code);
}

InputRecord decodeMouseEvent(uint32_t message, int32_t x, int32_t y, uint32_t data, uint32_t time) {
  switch (message) {
    case WM_LBUTTONDOWN: return mouseRecord(InputAction::Down, MouseLeft);
    case WM_RBUTTONDOWN: return mouseRecord(InputAction::Down, MouseRight);
    case WM_MBUTTONDOWN: return mouseRecord(InputAction::Down, MouseMiddle);
    case WM_XBUTTONDOWN: return extraButton(InputAction::Down, data);
    case WM_LBUTTONUP: return mouseRecord(InputAction::Up, MouseLeft);
    case WM_RBUTTONUP: return mouseRecord(InputAction::Up, MouseRight);
    case WM_MBUTTONUP: return mouseRecord(InputAction::Up, MouseMiddle);
    case WM_XBUTTONUP: return extraButton(InputAction::Up, data);
    case WM_MOUSEWHEEL: return wheel(data, WheelUp, WheelDown);
    case WM_MOUSEHWHEEL: return wheel(data, WheelRight, WheelLeft);
    case WM_MOUSEMOVE: return motionRecord(x, y, time);
  }
  return mouseRecord(InputAction::Other);  // double clicks and the rest show nothing
}
