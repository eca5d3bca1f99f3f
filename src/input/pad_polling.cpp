// The pad poller's rules; see pad_polling.h.
#include "input/pad_polling.h"

namespace {

// A slot never read is due at once, whatever lastReadMs says, since that is still 0 and no real
// time. After that the age of the last read decides: read at 5000, the slot is due again at 6000
// and not at 5999.
bool probeDue(const PadSlots& slots, int slot, int32_t nowMs) {
  if (!slots.probed[slot]) return true;
  // Modulo 2^32, so a wrap of the clock changes nothing.
  const uint32_t elapsed = static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(slots.lastReadMs[slot]);
  return elapsed >= static_cast<uint32_t>(emptySlotProbeIntervalMs);
}

}  // namespace

// A second pass changes nothing, as followLowestPad lies outside the slots and maps to itself.
// slotsToRead relies on this when it hands its converted setting to shownPadSlot.
int32_t padSlotSetting(int32_t stored) {
  return stored >= 0 && stored < padSlotCount ? stored : followLowestPad;
}

int shownPadSlot(const PadSlots& slots, int32_t setting) {
  setting = padSlotSetting(setting);
  if (setting != followLowestPad) return setting;
  for (int slot = 0; slot < padSlotCount; ++slot)
    if (slots.connected[slot]) return slot;
  // No pad to show. Callers must test for this before using the result as an index.
  return -1;
}

uint32_t slotsToRead(const PadSlots& slots, int32_t setting, int32_t nowMs) {
  setting = padSlotSetting(setting);
  const int shown = shownPadSlot(slots, setting);
  uint32_t read = 0;
  for (int slot = 0; slot < padSlotCount; ++slot) {
    // A named slot is the only one that matters.
    if (setting != followLowestPad && slot != setting) continue;
    // When following with pads in slots 1 and 2, slot 1 is read at every poll and slot 2 only when
    // due, so the connected flag of slot 2 may lag by up to the probe interval.
    if ((slot == shown && slots.connected[slot]) || probeDue(slots, slot, nowMs)) read |= 1u << slot;
  }
  return read;
}

void noteSlotRead(PadSlots& slots, int slot, bool connected, int32_t nowMs) {
  // The time is noted for a failed read too; that is what keeps an empty slot from being asked at
  // every poll.
  slots.connected[slot] = connected;
  slots.probed[slot] = true;
  slots.lastReadMs[slot] = nowMs;
}

namespace {

bool pollOnce(PadPoller& poller, int32_t slotSetting, int32_t deadZonePercent, const PadPixels& pixels,
              int32_t nowMs, ReadPadSlot read, void* context) {
  const uint32_t toRead = slotsToRead(poller.slots, slotSetting, nowMs);
  PadReading readings[padSlotCount];
  for (int slot = 0; slot < padSlotCount; ++slot)
    if (toRead & (1u << slot)) noteSlotRead(poller.slots, slot, read(context, slot, readings[slot]), nowMs);
  // Worked out again after the reads, which may have changed the connected flags: a pad just found
  // in slot 0 takes over from slot 1 here.
  int shown = shownPadSlot(poller.slots, slotSetting);
  // The pad that took over from one just unplugged is read at once, not a second later.
  while (shown >= 0 && poller.slots.connected[shown] && !(toRead & (1u << shown))) {
    noteSlotRead(poller.slots, shown, read(context, shown, readings[shown]), nowMs);
    if (poller.slots.connected[shown]) break;
    // A failed read has cleared this slot's flag, so the next choice is a higher slot or -1 and
    // the loop ends. Afterwards a connected shown slot has its entry in readings filled by this
    // poll.
    shown = shownPadSlot(poller.slots, slotSetting);
  }
  const bool slotChanged = shown != poller.shownSlot;
  const bool connected = shown >= 0 && poller.slots.connected[shown];
  const bool deadZoneChanged = deadZonePercent != poller.deadZonePercent;
  poller.shownSlot = shown;
  poller.deadZonePercent = deadZonePercent;

  if (!connected) {
    poller.readingValid = false;
    // An empty slot is published once. Later polls return false until a pad appears or the shown
    // slot changes.
    if (!poller.published.connected && !slotChanged) return false;
    poller.published = PadPicture{};
    return true;
  }
  const PadReading& reading = readings[shown];
  // readingValid is false after a disconnect, so a returning pad whose packet number happens to
  // match is still taken as new.
  const bool samePacket = poller.readingValid && reading.packet == poller.reading.packet;
  poller.reading = reading;
  poller.readingValid = true;
  if (samePacket && !slotChanged && !deadZoneChanged && poller.published.connected) return false;
  const PadPicture next = padPicture(reading, deadZonePercent);
  // The comparison is with the published picture, not the last reading, so a slow drift in steps
  // too small to show adds up until it does.
  if (!slotChanged && poller.published.connected && !padPictureChanged(poller.published, next, pixels))
    return false;
  poller.published = next;
  return true;
}

}  // namespace

bool pollPads(PadPoller& poller, int32_t slotSetting, int32_t deadZonePercent, const PadPixels& pixels,
              int32_t nowMs, ReadPadSlot read, void* context) {
  const bool changed = pollOnce(poller, slotSetting, deadZonePercent, pixels, nowMs, read, context);
  if (changed) {
    poller.changedOnce = true;
    poller.lastChangeMs = nowMs;
  }
  return changed;
}

int32_t nextPollWaitMs(const PadPoller& poller, int32_t nowMs) {
  // Before the first change lastChangeMs holds no real time, so the slow pace applies.
  if (!poller.changedOnce) return padRestPollIntervalMs;
  const uint32_t quiet = static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(poller.lastChangeMs);
  // With a change at 10000, a poll at 11999 still waits 8 ms and one at 12000 waits 33.
  return quiet < static_cast<uint32_t>(padRestAfterMs) ? padPollIntervalMs : padRestPollIntervalMs;
}
