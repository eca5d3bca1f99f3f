// The shared input state: the held-code list in order of first press, wheel deadlines,
// mouse speed, the pad's levels, and the hand-over of frame requests to the render thread.
#include "input/input_state.h"

#include "platform/input_lock.h"

// Holds what the input sources write and a frame reads. A press goes into the held list and into a
// list of presses since the last frame, so a tap that ends before the next frame is still drawn
// once. Code lists, wheel deadlines and pad levels change under InputLockGuard, while the speed
// rings work through atomics alone. The helpers that take a bare PressedCodes do no locking, so a
// caller passing a shared list must already hold the lock.
InputState inputState;

namespace {

// Index of the code in the list, or the count when it is not there.
uint32_t findCode(const PressedCodes& list, int32_t code) {
  uint32_t i = 0;
  while (i < list.count && list.codes[i] != code) ++i;
  return i;
}

// Closes the gap so the list keeps the order of first press.
void removeAt(PressedCodes& list, uint32_t index) {
  for (uint32_t i = index + 1; i < list.count; ++i) list.codes[i - 1] = list.codes[i];
  --list.count;
}

// Codes that can't be held, repeats and codes beyond the capacity are dropped silently, so key
// repeat leaves a code at its first place.
void addUnlocked(PressedCodes& list, int32_t code) {
  if (!codeKindOf(code).canBeHeld) return;
  if (findCode(list, code) < list.count || list.count == pressedCodeCapacity) return;
  list.codes[list.count++] = code;
}

}  // namespace

bool containsCode(const PressedCodes& list, int32_t code) { return findCode(list, code) < list.count; }

void push(SpeedRing& ring, double value) {
  uint32_t slot = ring.nextIndex.load(std::memory_order_relaxed);
  // A failed exchange reloads `slot`, so two pushes at once still claim different slots.
  while (!ring.nextIndex.compare_exchange_weak(slot, (slot + 1) % speedRingCapacity, std::memory_order_relaxed)) {
  }
  ring.samples[slot].store(value, std::memory_order_relaxed);
  uint32_t held = ring.heldCount.load(std::memory_order_relaxed);
  // Raised after the sample is stored; the release pairs with the readers' acquire, so a count of
  // 3 means three written samples. Once full, the count stays and new samples replace the oldest.
  while (held < speedRingCapacity &&
         !ring.heldCount.compare_exchange_weak(held, held + 1, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

double mean(const SpeedRing& ring) {
  uint32_t held = ring.heldCount.load(std::memory_order_acquire);
  if (held == 0) return 0.0;
  double sum = 0.0;
  for (uint32_t i = 0; i < held; ++i) sum += ring.samples[i].load(std::memory_order_relaxed);
  return sum / held;
}

bool holdsMotion(const SpeedRing& ring) {
  uint32_t held = ring.heldCount.load(std::memory_order_acquire);
  for (uint32_t i = 0; i < held; ++i)
    if (ring.samples[i].load(std::memory_order_relaxed) != 0.0) return true;
  return false;
}

// The flags are set before the wake call, so the woken side finds them. Without a callback they
// simply stay set.
void requestFrame(InputState& state, FrameRequest request) {
  if (request == FrameRequest::Repaint) state.repaintRequested = true;
  state.redrawRequested = true;
  if (request == FrameRequest::AtNextPass) return;
  if (void (*wake)(void*) = state.wakeRenderer.load(std::memory_order_acquire))
    wake(state.wakeContext.load(std::memory_order_relaxed));
}

void addPressedCode(InputState& state, int32_t code) {
  InputLockGuard lock;
  addUnlocked(state.pressedCodes, code);
  addUnlocked(state.pressedSinceFrame, code);
}

void removePressedCode(InputState& state, int32_t code) {
  InputLockGuard lock;
  uint32_t index = findCode(state.pressedCodes, code);
  if (index < state.pressedCodes.count) removeAt(state.pressedCodes, index);
}

PressedCodes snapshotPressedCodes(const InputState& state) {
  PressedCodes copy;
  InputLockGuard lock;
  copy.count = state.pressedCodes.count;
  for (uint32_t i = 0; i < copy.count; ++i) copy.codes[i] = state.pressedCodes.codes[i];
  return copy;
}

// Example: 65 goes down and up between two frames. It is gone from the held list but still in
// `pressedSinceFrame`, so it joins both the result and `releasedSince`, and the next call no
// longer reports it.
PressedCodes takeFrameSnapshot(InputState& state, PressedCodes& releasedSince) {
  PressedCodes copy;
  releasedSince.count = 0;
  InputLockGuard lock;
  copy = state.pressedCodes;
  const PressedCodes& recent = state.pressedSinceFrame;
  for (uint32_t i = 0; i < recent.count; ++i) {
    if (containsCode(copy, recent.codes[i])) continue;
    addUnlocked(copy, recent.codes[i]);
    addUnlocked(releasedSince, recent.codes[i]);
  }
  // Cleared under the same lock as the copy, or a press arriving in between would be lost.
  state.pressedSinceFrame.count = 0;
  return copy;
}

void setPadLevel(InputState& state, InputCode code, int32_t x, int32_t y) {
  auto level = [](int32_t value) { return static_cast<float>(value) / padLevelUnit; };
  InputLockGuard lock;
  PadLevels& levels = state.padLevels;
  switch (code) {
    case PadLeftTrigger:
    case PadRightTrigger:
      // Clamped before narrowing: 300 becomes 255 instead of wrapping to 44.
      levels.trigger[code - PadLeftTrigger] = static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x);
      break;
    case PadLeftStick:
    case PadRightStick: {
      StickPosition& stick = levels.stick[code - PadLeftStick];
      stick.x = level(x);
      stick.y = level(y);
      stick.outsideDeadZone = x != 0 || y != 0;
      break;
    }
    default: break;
  }
}

PadLevels snapshotPadLevels(const InputState& state) {
  InputLockGuard lock;
  return state.padLevels;
}

// `direction` must be 0 to 3, as it indexes the arrays and is added to WheelUp: 2 gives
// WheelRight. Another notch while the code is listed raises the count and replaces the deadline.
void recordWheelNotch(InputState& state, int direction, int32_t deadline) {
  InputLockGuard lock;
  state.wheelCount[direction].fetch_add(1, std::memory_order_relaxed);
  state.wheelDeadline[direction] = deadline;
  addUnlocked(state.pressedCodes, WheelUp + direction);
}

// Example: deadline -6 and clock 5 differ by 11, so it is past. Equal values are not.
bool clockIsPast(int32_t clockMs, int32_t deadline) {
  // The difference taken modulo 2^32 keeps its sign when the clock wraps between the two.
  return static_cast<int32_t>(static_cast<uint32_t>(clockMs) - static_cast<uint32_t>(deadline)) > 0;
}

void expireWheelCodes(InputState& state, int32_t clockMs) {
  bool removed = false;
  {
    InputLockGuard lock;
    PressedCodes& list = state.pressedCodes;
    for (uint32_t i = 0; i < list.count;) {
      int32_t code = list.codes[i];
      if (codeKindOf(code).kind == CodeKindId::WheelDirection &&
          clockIsPast(clockMs, state.wheelDeadline[wheelDirection(code)])) {
        state.wheelCount[wheelDirection(code)].store(0, std::memory_order_relaxed);
        // The next code slides into index `i`, so `i` stays.
        removeAt(list, i);
        removed = true;
      } else {
        ++i;
      }
    }
  }
  if (removed) requestFrame(state, FrameRequest::AtNextPass);
}

// `keyIsDown` runs with the input lock held.
void purgeReleasedKeys(InputState& state, bool (*keyIsDown)(int32_t virtualKey)) {
  InputLockGuard lock;
  PressedCodes& list = state.pressedCodes;
  for (uint32_t i = 0; i < list.count;) {
    int32_t code = list.codes[i];
    int32_t virtualKey = platformStateKey(code);
    // The other codes have no state to ask for and stay.
    if (virtualKey == 0 || keyIsDown(virtualKey)) {
      ++i;
      continue;
    }
    removeAt(list, i);
  }
}
