// The pause combination, the hook's own view of which keys are down, and pause changes.
#include "input/pause.h"

#include "codes/input_codes.h"
#include "input/input_state.h"
#include "platform/input_lock.h"

namespace {

// The slot of a keyboard code, or -1 for any other code.
int keySlot(int32_t code) {
  if (code >= 1 && code <= 255) return code;
  if (code == NumpadEnter) return 256;
  return -1;
}

// Sets one of the two causes and carries out what the pause's change means.
bool setPauseCause(PauseState& pause, InputState& input, std::atomic<bool>& cause, bool on) {
  // The two causes overlap: switching one off while the other is still on leaves the pause as it
  // was, so nothing is released and no frame is asked for.
  const bool was = isPaused(pause);
  cause = on;
  const bool paused = isPaused(pause);
  if (paused == was) return false;
  if (paused)
    releaseAllInput(input);
  else
    pause.heldOver = pause.down;
  requestFrame(input);
  return true;
}

}  // namespace

bool isPaused(const PauseState& pause) { return pause.manual || pause.automatic; }

// Must run before keyMayLight for the same event: a new press clears the key's held-over mark
// here, and asked earlier that press would stay dark.
KeyFollowed followKey(PauseState& pause, const KeyCombination& keys, int32_t code, bool keyDown, int32_t clockMs) {
  KeyFollowed followed;
  const int slot = keySlot(code);
  if (slot < 0) return followed;
  const auto now = static_cast<uint32_t>(clockMs);
  if (!keyDown) {
    pause.down.reset(static_cast<size_t>(slot));
    pause.heldOver.reset(static_cast<size_t>(slot));
    return followed;
  }
  // Unsigned subtraction keeps the gap right when the clock wraps. Repeats renew the time too, so
  // a long hold never turns stale: after a key-down at 1000, one at 3000 is a repeat, one at 3001
  // a new press.
  const bool stale = static_cast<int32_t>(now - pause.lastDownMs[static_cast<size_t>(slot)]) > missedReleaseMs;
  followed.press = !pause.down.test(static_cast<size_t>(slot)) || stale;
  pause.down.set(static_cast<size_t>(slot));
  pause.lastDownMs[static_cast<size_t>(slot)] = now;
  // Repeats stop here, so they neither clear a held-over mark nor toggle the pause again while the
  // combination is held.
  if (!followed.press) return followed;
  pause.heldOver.reset(static_cast<size_t>(slot));
  bool inCombination = false, allDown = keys.count > 0;
  for (uint32_t i = 0; i < keys.count; ++i) {
    const int other = keySlot(keys.codes[i]);
    if (other == slot) inCombination = true;
    // A code without a slot can never be down, so a combination naming one never completes.
    if (other < 0 || !pause.down.test(static_cast<size_t>(other))) allDown = false;
  }
  followed.togglesPause = inCombination && allDown;
  return followed;
}

bool keyMayLight(const PauseState& pause, int32_t code) {
  if (isPaused(pause)) return false;
  const int slot = keySlot(code);
  // Codes without a slot, such as mouse buttons, are never held over; only the pause itself keeps
  // them dark.
  return slot < 0 || !pause.heldOver.test(static_cast<size_t>(slot));
}

bool setManualPause(PauseState& pause, InputState& input, bool on) {
  return setPauseCause(pause, input, pause.manual, on);
}

bool setAutomaticPause(PauseState& pause, InputState& input, bool on) {
  return setPauseCause(pause, input, pause.automatic, on);
}

void releaseAllInput(InputState& input) {
  {
    InputLockGuard lock;
    input.pressedCodes.count = 0;
    input.pressedSinceFrame.count = 0;
    for (auto& count : input.wheelCount) count.store(0, std::memory_order_relaxed);
  }
  requestFrame(input);
}

void holdOverKeysDown(PauseState& pause) { pause.heldOver |= pause.down; }
