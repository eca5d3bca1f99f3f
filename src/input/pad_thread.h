// The pad poller's thread (Windows side): XInput from the system folder, read every 8 ms
// while the pad is in use, each change that shows handed to the input state as input records.
#pragma once
#include <cstdint>

#include "input/gamepad.h"
#include "input/pad_polling.h"
#include "platform/window_notice.h"

struct InputState;
struct ConfigStore;

// What the thread works on; every part stays its owner's and outlives the thread.
struct PadPollingContext {
  InputState* input = nullptr;
  const ConfigStore* store = nullptr;  // the live switches (debug title) the records need
  int32_t slotSetting = followLowestPad;  // "gamepad"
  int32_t deadZonePercent = defaultStickDeadZonePercent;  // "stickDeadZone"
  PadPixels pixels;        // the layout's largest pad keys
  const WindowNotify* notify = nullptr;  // the window's, told of each press in debug mode
};

#if defined(_WIN32)
// Loads XInput (xinput1_4.dll, else xinput1_3.dll, else xinput9_1_0.dll, from the system
// folder only) and starts polling. False when there is no XInput: the pad codes then stay
// loose and nothing else changes.
bool startPadPolling(const PadPollingContext& context);
// Ends the thread and waits for it; nothing when it never started.
void stopPadPolling();
#endif
