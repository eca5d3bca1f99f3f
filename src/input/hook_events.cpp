#include "input/hook_events.h"

#include "config/config_store.h"
#include "config/live_settings.h"
#include "config/setting_keys.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"

namespace {

constexpr uint16_t wheelNotchForward = 120;
constexpr uint16_t wheelNotchBackward = 65416;  // -120 as the unsigned high word

uint16_t highWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }

int32_t extraButtonCode(uint32_t mouseData) {
  switch (highWord(mouseData)) {
    case 1: return MouseX1;
    case 2: return MouseX2;
  }
  return 0;
}

// Only whole single notches count: a high-resolution wheel's smaller steps and a report of
// several notches at once map to no code.
int32_t wheelCode(uint32_t mouseData, int32_t forwardCode, int32_t backwardCode) {
  switch (highWord(mouseData)) {
    case wheelNotchForward: return forwardCode;
    case wheelNotchBackward: return backwardCode;
  }
  return 0;
}

void recordNotch(InputState& input, int32_t hold, int32_t code, int32_t clockMs) {
  if (code == 0) return;
  // Unsigned sum: a huge hold wraps like the clock does instead of overflowing.
  int32_t deadline = static_cast<int32_t>(static_cast<uint32_t>(clockMs) + static_cast<uint32_t>(hold));
  recordWheelNotch(input, wheelDirection(code), deadline);
}

void sampleMovement(InputState& input, int32_t x, int32_t y, uint32_t time) {
  if (input.lastMouseTime != 0) {
    uint32_t elapsed = time - input.lastMouseTime;
    // Until a sample is due the stored position stays, so short moves add up.
    if (elapsed < speedSampleIntervalMs) return;
    push(input.speedX, (static_cast<double>(x) - input.lastMouseX) / elapsed);
    push(input.speedY, (static_cast<double>(y) - input.lastMouseY) / elapsed);
    input.speedSampleCount.fetch_add(1, std::memory_order_relaxed);
    requestFrame(input);
  }
  input.lastMouseX = x;
  input.lastMouseY = y;
  input.lastMouseTime = time;
}

}  // namespace

int32_t keyboardInputCode(uint32_t vkCode, uint32_t flags) {
  if (vkCode == 13 && (flags & extendedKeyFlag)) return NumpadEnter;
  return static_cast<int32_t>(vkCode);
}

bool keyboardEvent(InputState& input, const InputSettings& settings, uint32_t message, uint32_t vkCode, uint32_t flags,
                   std::optional<int32_t>& titleCode) {
  titleCode.reset();
  int32_t code = keyboardInputCode(vkCode, flags);
  // Until the first frame is on screen nothing is recorded or swallowed.
  if (!input.firstFrameDrawn) {
    trackCapsLock(input, message, code, false);
    return false;
  }
  if (message == keyDownMessage || message == sysKeyDownMessage) {
    addPressedCode(input, code);
    if (code == leftShiftKey) input.leftShiftDown = true;
    if (code == rightShiftKey) input.rightShiftDown = true;
    if (settings.debug) titleCode = code;
    requestFrame(input);
  } else if (message == keyUpMessage || message == sysKeyUpMessage) {
    // Toggled before the trap test, so the release that turns trapping on is swallowed.
    if (code == scrollLockKey) input.trapActive = !input.trapActive;
    removePressedCode(input, code);
    if (code == leftShiftKey) input.leftShiftDown = false;
    if (code == rightShiftKey) input.rightShiftDown = false;
    requestFrame(input);
  }
  bool swallow = input.trapActive && settings.trapKeyboard;
  trackCapsLock(input, message, code, swallow);
  return swallow;
}

void trackCapsLock(InputState& input, uint32_t message, int32_t code, bool swallowed) {
  if (code != capsLockKey) return;
  if (message == keyDownMessage || message == sysKeyDownMessage) {
    if (!input.capsLockHeld && !swallowed) {
      input.capsLockOn = !input.capsLockOn;
      input.redrawRequested = true;
    }
    input.capsLockHeld = true;
  } else if (message == keyUpMessage || message == sysKeyUpMessage) {
    input.capsLockHeld = false;
  }
}

void setCapsLockFromSystem(InputState& input, bool on) {
  if (input.capsLockOn.exchange(on) != on) input.redrawRequested = true;
}

bool mouseEvent(InputState& input, const InputSettings& settings, uint32_t message, int32_t x, int32_t y,
                uint32_t mouseData, uint32_t time, int32_t clockMs) {
  if (!input.firstFrameDrawn) return false;
  // Button and wheel messages ask for a frame even when they map to no code.
  bool redraw = true;
  switch (message) {
    case leftButtonDownMessage: addPressedCode(input, MouseLeft); break;
    case rightButtonDownMessage: addPressedCode(input, MouseRight); break;
    case middleButtonDownMessage: addPressedCode(input, MouseMiddle); break;
    case extraButtonDownMessage:
      if (int32_t code = extraButtonCode(mouseData)) addPressedCode(input, code);
      break;
    case leftButtonUpMessage: removePressedCode(input, MouseLeft); break;
    case rightButtonUpMessage: removePressedCode(input, MouseRight); break;
    case middleButtonUpMessage: removePressedCode(input, MouseMiddle); break;
    case extraButtonUpMessage:
      if (int32_t code = extraButtonCode(mouseData)) removePressedCode(input, code);
      break;
    case mouseWheelMessage: recordNotch(input, settings.scrollHold, wheelCode(mouseData, WheelUp, WheelDown), clockMs); break;
    case mouseHorizontalWheelMessage:
      recordNotch(input, settings.scrollHold, wheelCode(mouseData, WheelRight, WheelLeft), clockMs);
      break;
    case mouseMoveMessage:
      sampleMovement(input, x, y, time);  // asks for a frame itself when it takes a sample
      redraw = false;
      break;
    default: redraw = false; break;  // double clicks and the rest show nothing
  }
  if (redraw) requestFrame(input);
  return input.trapActive && settings.trapMouse;
}

bool mouseHookWanted(const ConfigStore& store, const KeyboardLayout& layout) {
  if (getInt(store, settingHookMouse) == 1 && layout.hasMouseElements) return true;
  return getInt(store, settingTrapMouse) == 1;
}
