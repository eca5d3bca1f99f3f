// The render thread's upkeep of the input state between frames: the speed indicator sinking
// to rest and whether the platform's key states may be trusted.
#include "input/input_upkeep.h"

#include "input/input_state.h"

bool sinkSpeedTowardRest(InputState& input) {
  if (!holdsMotion(input.speedX) && !holdsMotion(input.speedY)) return false;
  push(input.speedX, 0.0);
  push(input.speedY, 0.0);
  return true;
}

bool keyStatesReliable(const InputState& input, bool trapKeyboard, bool trapMouse) {
  if (!input.trapActive) return true;
  return !trapKeyboard && !trapMouse;
}
