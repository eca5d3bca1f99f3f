// Capture: the input state and the settings at one moment turned into the FrameState that
// every viewer of the frame gets (frame_state.h). Composition (frame.h) never reads the input.
#pragma once
#include <cstdint>

#include "config/live_settings.h"
#include "input/input_state.h"
#include "render/frame.h"
#include "render/frame_state.h"

struct ConfigStore;
struct KeyboardLayout;

// The held codes one frame shows: `codes` are held now or were pressed and released since the
// previous frame's snapshot; `releasedSince` are the latter, so the frame that shows their
// release can be asked for.
struct FrameHeld {
  PressedCodes codes;
  PressedCodes releasedSince;
};

// Once per frame pass: empties the list of presses made since the last frame
// (takeFrameSnapshot), so every viewer of the pass is handed the one capture made from it.
FrameHeld takeFrameHeld(InputState& input);
// The codes held now, leaving the presses since the last frame as they are.
FrameHeld heldNow(const InputState& input);

// What the window gives a frame: its client size, and the Caps Lock toggle as the input
// state follows it.
struct CaptureWindow {
  bool capsLockOn = false;
  int32_t clientWidth = 0, clientHeight = 0;
};

// The picture of this moment. A Shift key counts as down when it is held now (not when it
// was only pressed and released since the last frame). `clockMs` is the clock the presses of
// the last second are counted on.
FrameState captureFrameState(const LayoutDrawing& drawing, const FrameHeld& held, const InputState& input,
                             const LiveSettings& settings, const FrameFonts& fonts, const CaptureWindow& window,
                             int32_t clockMs = 0);

// The fonts of the settings, as the window's renderer makes them.
FrameFonts readFrameFonts(const ConfigStore& store);

// One frame straight from the input state, captured and composed, for callers that keep no
// state between frames (kblint's pictures, tests).
void drawInputFrame(const Canvas& canvas, const KeyboardLayout& layout, const LiveSettings& settings,
                    const InputState& input, bool capsLockOn);
// The same with the settings and fonts read from the store for this one frame.
void drawInputFrame(const Canvas& canvas, const KeyboardLayout& layout, const ConfigStore& store,
                    const InputState& input, bool capsLockOn);
