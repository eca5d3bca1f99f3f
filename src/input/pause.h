// The pause that hides every key: toggled by a key combination the keyboard hook sees
// itself (or the menu), or held while a named program has the foreground. Also which keys
// the hook has seen go down, which tells a press from the repeats of a held key.
#pragma once
#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

#include "config/key_combination.h"

struct InputState;

// Slots of the keyboard codes: the virtual keys, then keypad Enter.
constexpr size_t keySlotCount = 257;
// A key-down this long after the key's last one is a new press even when its release was
// never seen (it went to the lock screen or an elevated window): repeats come far faster.
constexpr int32_t missedReleaseMs = 2000;

struct PauseState {
  std::atomic<bool> manual{false};     // the combination or the menu; never stored
  std::atomic<bool> automatic{false};  // a program named in "pauseFor" has the foreground
  // The keyboard hook's own (main thread).
  std::bitset<keySlotCount> down;
  std::array<uint32_t, keySlotCount> lastDownMs{};
  // Down when a pause ended: unlit until pressed again, so the keys that ended it (and a
  // key held through it) do not light on their repeats.
  std::bitset<keySlotCount> heldOver;
};

bool isPaused(const PauseState& pause);

struct KeyFollowed {
  bool press = false;        // a key-down that is no repeat
  bool togglesPause = false;  // that press completes the combination
};

// Follows one keyboard event as the hook sees it (main thread), paused or not.
KeyFollowed followKey(PauseState& pause, const KeyCombination& keys, int32_t code, bool keyDown, int32_t clockMs);
// Whether the key may light now: not paused, and not held over from a pause.
bool keyMayLight(const PauseState& pause, int32_t code);

// Turn a pause on or off. Entering one lets go of every held code, so the picture shows
// every key loose; leaving one holds over the keys still down. Both ask for a frame.
// Returns whether the paused state changed.
bool setManualPause(PauseState& pause, InputState& input, bool on);
bool setAutomaticPause(PauseState& pause, InputState& input, bool on);

// Every held key and button let go, and the Shift flags and wheel counts cleared; asks
// for a frame. (The session lock sends the releases of Win and L to the lock screen.)
void releaseAllInput(InputState& input);
// After a session lock (main thread): the keys down now stay unlit until pressed again.
// Their releases may go to the lock screen; a press long after still counts as one.
void holdOverKeysDown(PauseState& pause);
