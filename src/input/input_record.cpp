// Applying input records to the input state: what every source's events do.
#include "input/input_record.h"

#include "codes/code_kinds.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "input/pause.h"
#include "input/press_counts.h"

namespace {

void recordNotch(InputState& input, int32_t hold, InputCode code, int32_t clockMs) {
  if (codeKindOf(code).kind != CodeKindId::WheelDirection) return;  // the deadlines are per direction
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

// The slot of a code in InputState::swallowedHolds, or -1 for a code that is never held
// down that way (wheel directions, pad codes).
int holdSlot(InputCode code) {
  if (code >= 1 && code <= 255) return code;
  switch (code) {
    case NumpadEnter: return 256;
    case MouseLeft: return 257;
    case MouseRight: return 258;
    case MouseMiddle: return 259;
    case MouseX1: return 260;
    case MouseX2: return 261;
  }
  return -1;
}

// Whether to swallow a keyboard or mouse event; `trapping` is whether trapping takes a new
// press now. A hold goes where its press went: its repeats and its release are swallowed
// exactly when the press was, so the program underneath sees every key it got go up again.
bool swallowByHold(InputState& input, const InputRecord& record, bool press, bool trapping) {
  const int slot = holdSlot(record.code);
  const bool down = record.action == InputAction::Down, up = record.action == InputAction::Up;
  if (slot < 0 || (!down && !up)) return trapping;
  auto held = input.swallowedHolds[static_cast<size_t>(slot)];
  if (up) {
    const bool swallowed = held;
    held = false;
    return swallowed;
  }
  if (press) held = trapping;
  return held;
}

// The presses of the pause combination's other keys, counted while they went down, count
// for nothing once it completes; the newest first, so the older ones keep their numbers.
void takeBackCombination(InputState& input, const KeyCombination& keys) {
  for (;;) {
    size_t newest = keySlotCount;
    InputCode newestCode = 0;
    for (uint32_t i = 0; i < keys.count; ++i) {
      const int found = holdSlot(keys.codes[i]);
      const auto slot = static_cast<size_t>(found);
      if (found < 0 || slot >= keySlotCount || !input.pressCounted.test(slot)) continue;
      if (newest == keySlotCount ||
          static_cast<int32_t>(input.countedPresses[slot].number - input.countedPresses[newest].number) > 0) {
        newest = slot;
        newestCode = keys.codes[i];
      }
    }
    if (newest == keySlotCount) return;
    const CountedPress press = input.countedPresses[newest];
    input.pressCounted.reset(newest);
    takeBackPress(input.counts, newestCode, press);
    // Later presses moved down one place in the ring.
    for (size_t slot = 0; slot < keySlotCount; ++slot)
      if (input.pressCounted.test(slot) && static_cast<int32_t>(input.countedPresses[slot].number - press.number) > 0)
        --input.countedPresses[slot].number;
  }
}

bool countingWanted(const InputState& input, const InputSettings& settings) {
  return settings.keyCounts || input.counts.countersShown.load(std::memory_order_relaxed);
}

bool applyKey(InputState& input, const InputSettings& settings, const InputRecord& record, int32_t clockMs,
              std::optional<int32_t>* titleCode) {
  const InputCode code = record.code;
  const bool down = record.action == InputAction::Down, up = record.action == InputAction::Up;
  // Followed from the start, so a key held since before the first frame is known to be down.
  KeyFollowed followed;
  if (down || up) followed = followKey(input.pause, settings.pauseKeys, code, down, clockMs);
  // Until the first frame is on screen nothing is recorded or swallowed.
  if (!input.firstFrameDrawn) {
    swallowByHold(input, record, followed.press, false);
    trackCapsLock(input, record.action, code, false);
    return false;
  }
  // A press is trapped or not by the pause as it was when the key went down: the press that
  // ends a pause was made while paused, the one that begins it while not.
  const bool pausedBefore = isPaused(input.pause);
  const int slot = holdSlot(code);
  const bool keySlotted = slot >= 0 && slot < static_cast<int>(keySlotCount);
  // A new press or a release ends what was counted for the key's last press.
  if (keySlotted && (followed.press || up)) input.pressCounted.reset(static_cast<size_t>(slot));
  if (followed.togglesPause) {
    takeBackCombination(input, settings.pauseKeys);
    setManualPause(input.pause, input, !input.pause.manual);
  }
  const bool paused = isPaused(input.pause);
  if (paused) {
    // Nothing lights, counts, traps or reaches the title; a release still lets go.
    if (up) removePressedCode(input, code);
  } else if (down) {
    if (followed.press && !followed.togglesPause && countsPresses(code) && countingWanted(input, settings)) {
      const CountedPress counted = countPress(input.counts, code, clockMs);
      if (keySlotted) {
        input.countedPresses[static_cast<size_t>(slot)] = counted;
        input.pressCounted.set(static_cast<size_t>(slot));
      }
    }
    if (keyMayLight(input.pause, code)) addPressedCode(input, code);
    if (settings.debug && titleCode) *titleCode = code;
    requestFrame(input);
  } else if (up) {
    // Toggled before the trap test, so the release that turns trapping on is swallowed.
    if (code == scrollLockKey) input.trapActive = !input.trapActive;
    removePressedCode(input, code);
    requestFrame(input);
  }
  const bool trapping = settings.trapKeyboard && input.trapActive;
  bool swallow;
  if (code == scrollLockKey)
    swallow = !paused && trapping;  // the toggle's own events: as trapping is after each one
  else
    swallow = swallowByHold(input, record, followed.press, !pausedBefore && trapping);
  trackCapsLock(input, record.action, code, swallow);
  return swallow;
}

bool applyMouse(InputState& input, const InputSettings& settings, const InputRecord& record, int32_t clockMs) {
  const bool press = record.action == InputAction::Down;  // buttons do not repeat
  if (!input.firstFrameDrawn) return swallowByHold(input, record, press, false);
  if (isPaused(input.pause)) {
    // Buttons and wheel stay dark and the speed indicator rests; a release still lets go.
    if (record.action == InputAction::Up) removePressedCode(input, record.code);
    return swallowByHold(input, record, press, false);
  }
  switch (record.action) {
    case InputAction::Down:
      if (countingWanted(input, settings) && countsPresses(record.code)) countPress(input.counts, record.code, clockMs);
      addPressedCode(input, record.code);
      requestFrame(input);
      break;
    case InputAction::Up: removePressedCode(input, record.code); requestFrame(input); break;
    case InputAction::Notch:
      recordNotch(input, settings.scrollHold, record.code, clockMs);
      requestFrame(input);
      break;
    case InputAction::Motion: sampleMovement(input, record.x, record.y, record.time); break;  // asks itself
    case InputAction::Unnamed: requestFrame(input); break;
    case InputAction::Other:
    case InputAction::Level: break;
  }
  return swallowByHold(input, record, press, input.trapActive && settings.trapMouse);
}

bool applyPad(InputState& input, const InputSettings& settings, const InputRecord& record, int32_t clockMs,
              std::optional<int32_t>* titleCode) {
  if (isPaused(input.pause)) {
    // Nothing lights, counts or reaches the title, and no fill or dot moves; a release still lets go.
    if (record.action == InputAction::Up) removePressedCode(input, record.code);
    return false;
  }
  switch (record.action) {
    case InputAction::Down:
      // Buttons and triggers are pressed; sticks and their directions only move.
      if (countsPresses(record.code)) {
        if (countingWanted(input, settings)) countPress(input.counts, record.code, clockMs);
        if (settings.debug && titleCode) *titleCode = record.code;
      }
      addPressedCode(input, record.code);
      requestFrame(input);
      break;
    case InputAction::Up: removePressedCode(input, record.code); requestFrame(input); break;
    case InputAction::Level:
      setPadLevel(input, record.code, record.x, record.y);
      requestFrame(input);
      break;
    default: break;
  }
  return false;
}

}  // namespace

bool applyInputRecord(InputState& input, const InputSettings& settings, const InputRecord& record, int32_t clockMs,
                      std::optional<int32_t>* titleCode) {
  if (titleCode) titleCode->reset();
  switch (record.device) {
    case InputDevice::Keyboard: return applyKey(input, settings, record, clockMs, titleCode);
    case InputDevice::Mouse: return applyMouse(input, settings, record, clockMs);
    case InputDevice::Pad: return applyPad(input, settings, record, clockMs, titleCode);
  }
  return false;
}

void trackCapsLock(InputState& input, InputAction action, InputCode code, bool swallowed) {
  if (code != capsLockKey) return;
  if (action == InputAction::Down) {
    if (!input.capsLockHeld && !swallowed) {
      input.capsLockOn = !input.capsLockOn;
      requestFrame(input, FrameRequest::AtNextPass);
    }
    input.capsLockHeld = true;
  } else if (action == InputAction::Up) {
    input.capsLockHeld = false;
  }
}

void setCapsLockFromSystem(InputState& input, bool on) {
  if (input.capsLockOn.exchange(on) != on) requestFrame(input, FrameRequest::AtNextPass);
}
