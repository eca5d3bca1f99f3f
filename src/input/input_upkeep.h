// The render thread's upkeep of the input state between frames: the speed indicator
// sinking to rest and the trust put in the platform's key states when purging. (Wheel
// expiry and the purge itself live with the state in input_state.h.)
#pragma once
#include <cstdint>

struct InputState;

// Pushes a zero sample into both speed rings while either still holds motion; returns
// whether it did, so the caller can ask for the frame that shows the indicator sinking.
bool sinkSpeedTowardRest(InputState& input);

// While trapped events are swallowed the system never sees those keys go down, so asking
// it would drop keys that are still held.
bool keyStatesReliable(const InputState& input, bool trapKeyboard, bool trapMouse);

// The platform's view of a key (1 and 2: left and right mouse button, as the user sees
// them), for purgeReleasedKeys. Defined on the Windows side.
bool physicalKeyIsDown(int32_t virtualKey);

// Main thread only: re-reads the system's Caps Lock toggle into the input state (the hook
// misses presses made before the first frame, or while an elevated window or the lock
// screen has the input).
void rereadCapsLock(InputState& input);
