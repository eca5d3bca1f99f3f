// What Windows says about keys: the physical state of a key or button, and the Caps Lock toggle.
#include <windows.h>

#include "input/input_record.h"
#include "input/input_upkeep.h"

// The physical state, not GetKeyState's: the render thread reads no input messages, so its
// own key state never follows the keyboard. Mouse buttons are asked for as the user sees them.
bool physicalKeyIsDown(int32_t virtualKey) {
  if ((virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON) && GetSystemMetrics(SM_SWAPBUTTON))
    virtualKey = virtualKey == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
  return GetAsyncKeyState(virtualKey) < 0;
}

void rereadCapsLock(InputState& input) { setCapsLockFromSystem(input, (GetKeyState(VK_CAPITAL) & 1) != 0); }
