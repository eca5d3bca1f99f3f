// The pad's changes as input records; see pad_records.h.
#include "input/pad_records.h"

#include <cmath>

#include "input/input_state.h"
#include "input/press_counts.h"
#include "platform/input_lock.h"

namespace {

int32_t levelUnits(float position) { return static_cast<int32_t>(std::lround(position * padLevelUnit)); }

}  // namespace

PadRecords padChangeRecords(const PadPicture& before, const PadPicture& after) {
  PadRecords out;
  const PadCodeSet released = before.held & ~after.held, pressed = after.held & ~before.held;
  for (int32_t code = firstPadCode; code <= lastPadCode; ++code)
    if (released & padCodeBit(code)) out.records[out.count++] = padRecord(InputAction::Up, code);
  for (int32_t code = firstPadCode; code <= lastPadCode; ++code)
    if (pressed & padCodeBit(code)) out.records[out.count++] = padRecord(InputAction::Down, code);
  for (int side = 0; side < 2; ++side) {
    if (before.trigger[side] != after.trigger[side])
      out.records[out.count++] = padRecord(InputAction::Level, PadLeftTrigger + side, after.trigger[side]);
    const StickPosition& stick = after.stick[side];
    if (!(before.stick[side] == stick))
      out.records[out.count++] =
          padRecord(InputAction::Level, PadLeftStick + side, levelUnits(stick.x), levelUnits(stick.y));
  }
  return out;
}

void applyPadChange(InputState& input, const InputSettings& settings, const PadPicture& before,
                    const PadPicture& after, int32_t clockMs, std::optional<int32_t>* titleCode) {
  const PadRecords change = padChangeRecords(before, after);
  std::optional<int32_t> shown;
  // One hold of the lock for the whole change, so a frame never shows half of it (the new
  // codes with the stick where it was).
  InputLockGuard lock;
  for (int i = 0; i < change.count; ++i) {
    std::optional<int32_t> title;
    applyInputRecord(input, settings, change.records[i], clockMs, &title);
    if (title) shown = title;
  }
  if (titleCode) *titleCode = shown;
  // Plugged in or out at rest changes no code, yet the "No controller" badge comes or goes.
  if (input.padConnected.exchange(after.connected) != after.connected) requestFrame(input);
}

void resumePadAfterPause(InputState& input, const InputSettings& settings, const PadPicture& shown,
                         int32_t clockMs) {
  PadPicture heldOver;
  for (int32_t code = firstPadCode; code <= lastPadCode; ++code)
    if (countsPresses(code)) heldOver.held |= shown.held & padCodeBit(code);
  // The levels of before the pause may still be in the input state: each is set again.
  for (int side = 0; side < 2; ++side) {
    heldOver.trigger[side] = static_cast<uint8_t>(~shown.trigger[side]);
    heldOver.stick[side].x = shown.stick[side].x + 1.0f;
  }
  applyPadChange(input, settings, heldOver, shown, clockMs, nullptr);
}
