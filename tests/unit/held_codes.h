// The codes an input state holds, in order of first press, as a list a test can compare,
// and whether a frame captured from it now shows the shifted labels.
#pragma once
#include <cstdint>
#include <vector>

#include "input/input_state.h"
#include "render/frame_capture.h"

using Codes = std::vector<int32_t>;

inline Codes heldCodes(const InputState& state) {
  PressedCodes copy = snapshotPressedCodes(state);
  return Codes(copy.codes.begin(), copy.codes.begin() + copy.count);
}

inline bool labelsShifted(const InputState& state) {
  return captureFrameState(LayoutDrawing{}, heldNow(state), state, LiveSettings{}, FrameFonts{}, CaptureWindow{})
      .shiftDown;
}
