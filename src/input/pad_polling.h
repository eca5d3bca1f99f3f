// The pad poller's rules, without XInput: which slots to read at a poll (empty ones at
// most once a second), which pad is shown, and what a poll changes in the picture.
#pragma once
#include <cstdint>

#include "input/gamepad.h"

constexpr int padSlotCount = 4;
// The pad is read every 8 ms while it is in use. Once its picture has not changed for two
// seconds (a pad left alone, or none at all) the poller waits a frame's pass between reads
// instead: waking 125 times a second is what a resting pad would otherwise cost. The first
// change after such a rest is then seen within 33 ms, and the poller is quick again.
constexpr int32_t padPollIntervalMs = 8;
constexpr int32_t padRestPollIntervalMs = 33;
constexpr int32_t padRestAfterMs = 2000;
// Asking XInput about an empty slot takes milliseconds on Windows.
constexpr int32_t emptySlotProbeIntervalMs = 1000;
// The "gamepad" setting's value that follows the lowest connected slot.
constexpr int32_t followLowestPad = -1;

// What the poller knows of the four slots.
struct PadSlots {
  bool connected[padSlotCount] = {};
  bool probed[padSlotCount] = {};        // read at least once
  int32_t lastReadMs[padSlotCount] = {};  // clock of the last read
};

// The "gamepad" setting as the poller uses it: 0 to 3 name a slot; anything else follows
// the lowest connected slot.
int32_t padSlotSetting(int32_t stored);

// The slot whose pad is shown: the named one (connected or not), or the lowest connected
// one; -1 when following and none is connected.
int shownPadSlot(const PadSlots& slots, int32_t setting);

// The slots to read at this poll, as bits (1 << slot). The shown slot's pad is read every
// poll while connected; every other slot, and the shown one while it is empty, once a
// second at most, so that a pad plugged in later is found.
uint32_t slotsToRead(const PadSlots& slots, int32_t setting, int32_t nowMs);

void noteSlotRead(PadSlots& slots, int slot, bool connected, int32_t nowMs);

// The poller's state between polls.
struct PadPoller {
  PadSlots slots;
  int shownSlot = -1;
  bool readingValid = false;  // `reading` belongs to the shown slot's connected pad
  PadReading reading;
  int32_t deadZonePercent = defaultStickDeadZonePercent;
  PadPicture published;  // what the picture shows now
  bool changedOnce = false;
  int32_t lastChangeMs = 0;  // clock of the last change of the picture
};

// Reads one slot: false when no pad is connected there.
using ReadPadSlot = bool (*)(void* context, int slot, PadReading& reading);

// One poll at `nowMs`: reads what slotsToRead asks for, follows the setting, and returns
// whether the picture is to change; when it does, `poller.published` holds the new picture.
// An unchanged packet number on the same pad changes nothing; a change of connection or
// slot always counts; otherwise only a change padPictureChanged sees at these sizes.
bool pollPads(PadPoller& poller, int32_t slotSetting, int32_t deadZonePercent, const PadPixels& pixels,
              int32_t nowMs, ReadPadSlot read, void* context);

// How long to wait after a poll at `nowMs` before the next one.
int32_t nextPollWaitMs(const PadPoller& poller, int32_t nowMs);
