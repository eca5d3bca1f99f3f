// The Caps Lock toggle as the keyboard hook follows it and the main thread corrects it.
#include <gtest/gtest.h>

#include <string>

#include "codes/input_codes.h"
#include "config/live_settings.h"
#include "input/input_record.h"
#include "input/input_state.h"

namespace {

// Events as letters: d a press (or a repeat), u a release. Returns the toggle after each event.
std::string toggles(InputState& input, const InputSettings& settings, const std::string& events) {
  std::string out;
  for (char e : events) {
    applyInputRecord(input, settings, keyRecord(e == 'd' ? InputAction::Down : InputAction::Up, capsLockKey), 0);
    out += input.capsLockOn ? '1' : '0';
  }
  return out;
}

TEST(CapsLockTracking, TurnsOverOnEachPressButNotOnRepeats) {
  struct Case {
    const char* events;
    const char* after;
  };
  const Case cases[] = {
      {"du", "11"},            // one press and release
      {"dudu", "1100"},        // twice: off again
      {"dddu", "1111"},        // held: the repeats change nothing
      {"ddduddu", "1111000"},  // held, then a second press held
      {"uu", "00"},            // a release whose press came before the hook: nothing
  };
  for (const Case& c : cases) {
    InputState input;
    input.firstFrameDrawn = true;
    EXPECT_EQ(toggles(input, InputSettings{}, c.events), c.after) << c.events;
  }
}

TEST(CapsLockTracking, APressTheHookSwallowsNeverReachesTheSystem) {
  InputState input;
  input.firstFrameDrawn = true;
  InputSettings trapping;
  trapping.trapKeyboard = true;
  input.trapActive = true;
  EXPECT_EQ(toggles(input, trapping, "du"), "00");
  // With trapping toggled off again the next press counts.
  input.trapActive = false;
  EXPECT_EQ(toggles(input, trapping, "du"), "11");
  // Trap keyboard off: trapping on swallows nothing, so the press counts.
  input.trapActive = true;
  EXPECT_EQ(toggles(input, InputSettings{}, "du"), "00");
}

TEST(CapsLockTracking, FollowedBeforeTheFirstFrameThoughNothingIsRecorded) {
  InputState input;  // no frame drawn yet
  EXPECT_EQ(toggles(input, InputSettings{}, "du"), "11");
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

TEST(CapsLockTracking, OtherKeysLeaveItAndEachTurnAsksForAFrame) {
  InputState input;
  input.firstFrameDrawn = true;
  applyInputRecord(input, InputSettings{}, keyRecord(InputAction::Down, 0x41), 0);
  applyInputRecord(input, InputSettings{}, keyRecord(InputAction::Up, 0x41), 0);
  EXPECT_FALSE(input.capsLockOn);
  input.redrawRequested = false;
  trackCapsLock(input, InputAction::Down, capsLockKey, false);
  EXPECT_TRUE(input.capsLockOn);
  EXPECT_TRUE(input.redrawRequested);
}

TEST(CapsLockTracking, TheSystemsToggleReplacesTheTrackedOneAndAChangeAsksForAFrame) {
  InputState input;
  input.firstFrameDrawn = true;
  input.redrawRequested = false;
  setCapsLockFromSystem(input, false);  // no change: no frame
  EXPECT_FALSE(input.redrawRequested);
  setCapsLockFromSystem(input, true);  // pressed on the lock screen, where the hook saw nothing
  EXPECT_TRUE(input.capsLockOn);
  EXPECT_TRUE(input.redrawRequested);
  // The hook then follows on from the corrected value.
  EXPECT_EQ(toggles(input, InputSettings{}, "du"), "00");
}

}  // namespace
