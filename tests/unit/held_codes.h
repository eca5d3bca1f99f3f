// The codes an input state holds, in order of first press, as a list a test can compare.
#pragma once
#include <cstdint>
#include <vector>

#include "input/input_state.h"

using Codes = std::vector<int32_t>;

inline Codes heldCodes(const InputState& state) {
  PressedCodes copy = snapshotPressedCodes(state);
  return Codes(copy.codes.begin(), copy.codes.begin() + copy.count);
}
