// A change of the pad's picture as input records: the codes that go down or up, and the
// new levels of the triggers and sticks; applied to the input state like the hooks' records.
#pragma once
#include <cstdint>
#include <optional>

#include "input/gamepad.h"
#include "input/input_record.h"

struct InputSettings;
struct InputState;

struct PadRecords {
  InputRecord records[padCodeCount + 4];
  int count = 0;
};

// Releases first, then presses, then the levels that changed.
PadRecords padChangeRecords(const PadPicture& before, const PadPicture& after);

// Applies the records of the change at `clockMs` (the clock presses are counted on);
// `titleCode` gets the last press the title shows.
void applyPadChange(InputState& input, const InputSettings& settings, const PadPicture& before,
                    const PadPicture& after, int32_t clockMs, std::optional<int32_t>* titleCode);

// After a pause, what the pad shows now: the sticks, their directions and the triggers'
// fill again; buttons and triggers held through the pause stay dark until pressed again,
// like keys, and are not counted twice.
void resumePadAfterPause(InputState& input, const InputSettings& settings, const PadPicture& shown,
                         int32_t clockMs);
