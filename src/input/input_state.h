// What the hooks (main thread) tell the render thread: held codes, wheel activity, mouse
// speed and the trap toggle, and whether a frame is wanted.
#pragma once
#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

#include "codes/code_kinds.h"
#include "input/gamepad.h"
#include "input/pause.h"
#include "input/press_counts.h"

// Every virtual key and every code above 1024 fits with room to spare, so adding never
// allocates inside a hook; a code that finds the list full is not shown.
constexpr uint32_t pressedCodeCapacity = 320;

// Slots of the codes that are held and may be swallowed: the virtual keys, keypad Enter,
// then the five mouse buttons.
constexpr size_t swallowedHoldSlots = 262;

struct PressedCodes {
  std::array<int32_t, pressedCodeCapacity> codes{};
  uint32_t count = 0;  // in order of first press
};

bool containsCode(const PressedCodes& list, int32_t code);

constexpr uint32_t speedRingCapacity = 5;

// The latest speed samples of one axis, in pixels per millisecond. Both threads push (the
// hook real samples, the render thread zeros) and the render thread reads, so every slot
// is an atomic and a push claims its slot with a compare-exchange: no lock on the mouse
// hook's movement path.
struct SpeedRing {
  std::atomic<double> samples[speedRingCapacity] = {0.0, 0.0, 0.0, 0.0, 0.0};
  std::atomic<uint32_t> heldCount{0};
  std::atomic<uint32_t> nextIndex{0};  // always below speedRingCapacity
};

// Overwrites the oldest sample once five are held.
void push(SpeedRing& ring, double value);
// 0 when no sample is held.
double mean(const SpeedRing& ring);
// Whether a held sample is not zero: the indicator has not yet sunk to rest.
bool holdsMotion(const SpeedRing& ring);

struct InputState {
  PressedCodes pressedCodes;  // guarded by the input lock
  // Codes pressed since the last frame took its snapshot (under the input lock), so that a
  // press released again before the next pass is still shown for one frame.
  PressedCodes pressedSinceFrame;
  // The pad's triggers and sticks; written and read under the input lock only.
  PadLevels padLevels;
  // Millisecond clock readings; written and read under the input lock only.
  int32_t wheelDeadline[wheelDirectionCount] = {};
  // Changed under the input lock; frame composition reads them without it.
  std::atomic<uint32_t> wheelCount[wheelDirectionCount] = {0u, 0u, 0u, 0u};
  std::atomic<bool> trapActive{false};
  // The system's Caps Lock toggle as the keyboard hook follows it (and the main thread
  // re-reads it now and then); frame composition reads it without the lock.
  std::atomic<bool> capsLockOn{false};
  std::atomic<bool> redrawRequested{false};
  // The window's picture was lost (painted over, restored, a new device): the next frame is
  // presented even when it shows nothing new. Always set together with redrawRequested.
  std::atomic<bool> repaintRequested{false};
  // Wakes the render thread from its pause between passes; installed by that thread (the
  // context first), null until then.
  std::atomic<void (*)(void*)> wakeRenderer{nullptr};
  std::atomic<void*> wakeContext{nullptr};
  std::atomic<bool> firstFrameDrawn{false};
  // The program looks for a pad (its layout shows one), and one is connected in the slot
  // shown; set at start-up and by the pad poller, read by the frame.
  std::atomic<bool> padWatched{false};
  std::atomic<bool> padConnected{false};
  // The keyboard hook's own: Caps Lock is down, so its repeats do not turn it over again.
  bool capsLockHeld = false;
  // The mouse hook's own: only the main thread touches them.
  int32_t lastMouseX = 0;
  int32_t lastMouseY = 0;
  uint32_t lastMouseTime = 0;  // 0: no sample yet
  SpeedRing speedX;
  SpeedRing speedY;
  // Movement samples the mouse hook has pushed, so the render pass can tell a mouse that
  // still moves from one that rests.
  std::atomic<uint32_t> speedSampleCount{0};
  PauseState pause;
  PressCounts counts;
  // The hooks' own (main thread): the keys and mouse buttons whose hold began with a
  // swallowed press. Their repeats and release are swallowed too, whatever trapping is by
  // then, so no program underneath is left with a key down. Nothing but the release clears
  // a slot: pauses, the session lock and letting go of every held code keep it.
  std::bitset<swallowedHoldSlots> swallowedHolds;
  // The keyboard hook's own: the counted press of each key held, where it was counted, so
  // that a pause combination can take back the presses that made it up.
  std::array<CountedPress, keySlotCount> countedPresses{};
  std::bitset<keySlotCount> pressCounted;
};

// The process's one input state, which every source feeds and the render thread draws.
extern InputState inputState;

enum class FrameRequest : uint8_t {
  // What a frame shows has changed: wakes the render thread, so a change after a quiet
  // pass is drawn at once.
  Changed,
  // The window's picture was lost: the frame is presented whatever it shows, at once.
  Repaint,
  // Drawn at the render thread's next pass, without waking it (the thread's own requests,
  // and changes that need not hurry the pace).
  AtNextPass,
};

// The one way to ask for a frame.
void requestFrame(InputState& state, FrameRequest request = FrameRequest::Changed);

void addPressedCode(InputState& state, int32_t code);
void removePressedCode(InputState& state, int32_t code);
// A copy taken under the lock; work on it after the lock is gone.
PressedCodes snapshotPressedCodes(const InputState& state);
// The held codes for a frame: those held now and those pressed and already released since
// the previous frame's snapshot; the latter also go into `releasedSince`, so the caller
// can ask for the frame that shows their release.
PressedCodes takeFrameSnapshot(InputState& state, PressedCodes& releasedSince);

// A pad trigger's pull (`x`) or stick's position (`x`, `y` in padLevelUnit), under the lock.
void setPadLevel(InputState& state, InputCode code, int32_t x, int32_t y);
PadLevels snapshotPadLevels(const InputState& state);

// One wheel notch in `direction`: counts it, moves its deadline and lights its code, all
// under the lock so an expiry running at the same moment cannot undo half of it.
void recordWheelNotch(InputState& state, int direction, int32_t deadline);
// Drops wheel codes whose deadline the clock has passed, resets their counters and asks
// for a frame. The comparison survives the clock wrapping around.
void expireWheelCodes(InputState& state, int32_t clockMs);
// Whether a millisecond clock reading lies after a deadline, across a wrap of the clock.
bool clockIsPast(int32_t clockMs, int32_t deadline);

// Drops keys and the left and right mouse buttons that `keyIsDown` reports up (their
// release was missed). `keyIsDown` is asked
// under the lock with a virtual-key code (1 and 2 for the mouse buttons).
void purgeReleasedKeys(InputState& state, bool (*keyIsDown)(int32_t virtualKey));
