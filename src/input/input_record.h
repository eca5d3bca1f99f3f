// One input event as a source reports it (the Windows hooks; later a gamepad, another
// platform or a replay in tests), and the one function that applies it to the input state.
#pragma once
#include <cstdint>
#include <optional>

#include "codes/input_codes.h"

struct InputSettings;
struct InputState;

// Which trap setting may swallow the event; nothing swallows a pad's.
enum class InputDevice : uint8_t { Keyboard, Mouse, Pad };

enum class InputAction : uint8_t {
  Down,     // `code` goes down: a key or a button
  Up,       // `code` goes up
  Notch,    // one whole wheel notch; `code` is the wheel code of its direction
  Motion,   // the pointer is at `x`, `y` at event time `time`
  Unnamed,  // a button or wheel event that names no code: nothing is held, a frame is still asked for
  Other,    // an event that shows nothing (a double click, any other message); only trapping applies
  Level,    // a pad's trigger (`code`) is pulled `x` of 255, or its stick (`code`) stands at `x`, `y`
            // in units of padLevelUnit (gamepad.h), +y up
};


struct InputRecord {
  InputDevice device = InputDevice::Keyboard;
  InputAction action = InputAction::Other;
  InputCode code = 0;
  int32_t x = 0, y = 0;  // Motion: screen pixels; Level: see there
  uint32_t time = 0;     // Motion: the event's millisecond time stamp
};

constexpr InputRecord keyRecord(InputAction action, InputCode code) {
  return InputRecord{InputDevice::Keyboard, action, code, 0, 0, 0};
}
constexpr InputRecord mouseRecord(InputAction action, InputCode code = 0) {
  return InputRecord{InputDevice::Mouse, action, code, 0, 0, 0};
}
constexpr InputRecord motionRecord(int32_t x, int32_t y, uint32_t time) {
  return InputRecord{InputDevice::Mouse, InputAction::Motion, 0, x, y, time};
}
constexpr InputRecord padRecord(InputAction action, InputCode code, int32_t x = 0, int32_t y = 0) {
  return InputRecord{InputDevice::Pad, action, code, x, y, 0};
}

// Event time that must pass between two mouse speed samples.
constexpr uint32_t speedSampleIntervalMs = 33;

// Applies one record to the input state and returns whether the event is to be swallowed.
// Until the first frame is drawn nothing is recorded or swallowed (the Caps Lock toggle is
// still followed). `clockMs` is the clock that wheel deadlines are measured on (the one the
// render thread expires them with). `titleCode`, when given, gets the code to write into
// the window title (debug mode, key-downs and pad presses), or nothing. A pad's records are
// applied from the start and never swallowed.
bool applyInputRecord(InputState& input, const InputSettings& settings, const InputRecord& record, int32_t clockMs,
                      std::optional<int32_t>* titleCode = nullptr);

// Follows the Caps Lock toggle through one keyboard event as the system sees it: it turns
// over on a press, not on the repeats while the key is held, and not when the event is
// swallowed (the system then never sees it).
void trackCapsLock(InputState& input, InputAction action, InputCode code, bool swallowed);
// The toggle as read from the system (main thread): a change asks for a frame.
void setCapsLockFromSystem(InputState& input, bool on);
