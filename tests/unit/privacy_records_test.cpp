// Input records through the pause and the counters: what lights, what counts, what is
// swallowed and what reaches the title while paused or not.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_record.h"
#include "input/input_state.h"
#include "held_codes.h"
#include "platform/input_lock.h"

namespace {

constexpr int32_t leftCtrl = 162, rightCtrl = 163, keyA = 65;

// Each test sends input records through one store, settings and input state kept for its whole
// length. Settings are read from the store again before every record, so a setInt or setString in
// a test holds from the next record on, with no reload call.
struct Records : ::testing::Test {
  ConfigStore store;
  LiveSettings settings;
  // input below refers into this object, and members are initialised in declaration order, so
  // owned has to stay above input.
  std::unique_ptr<InputState> owned = std::make_unique<InputState>();
  InputState& input = *owned;
  std::optional<int32_t> title;
  int32_t clock = 50'000;

  Records() {
    initInputLock();
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    // No file is expected at this path, so a test begins with the defaults and sets only the
    // values it is about.
    input.firstFrameDrawn = true;
  }
  ~Records() override { deleteInputLock(); }
  bool apply(const InputRecord& record) {
    refreshLiveSettings(settings, store);
    // The clock moves 40 ms per record, not per press, so a short test stays inside one counting
    // second: ten records span 360 ms from first to last.
    clock += 40;
    return applyInputRecord(input, settings.input, record, clock, &title);
  }
  bool down(int32_t code) { return apply(keyRecord(InputAction::Down, code)); }
  bool up(int32_t code) { return apply(keyRecord(InputAction::Up, code)); }
  // Tells whether the press or its release was swallowed. up() stands first in the return so that
  // the release is sent even when the press was swallowed; the other way round, || would skip it
  // and leave the key down.
  bool press(int32_t code) {
    bool swallowed = down(code);
    return up(code) || swallowed;
  }
  bool lit(int32_t code) { return containsCode(snapshotPressedCodes(input), code); }
  // Presses the default combination, both Ctrl keys, and lets go of them. The same call starts and
  // ends a pause, and the releases make the next call begin with new presses instead of repeats.
  void pauseByKeys() {
    down(leftCtrl);
    down(rightCtrl);
    up(leftCtrl);
    up(rightCtrl);
  }
};

}  // namespace

TEST_F(Records, CountingOnlyWhenACounterIsShownOrKeyCountsIsOn) {
  press(keyA);
  apply(mouseRecord(InputAction::Down, MouseLeft));
  EXPECT_EQ(input.counts.total, 0u);  // the default: nothing counts
  input.counts.countersShown = true;
  press(keyA);
  input.counts.countersShown = false;
  setInt(store, L"keyCounts", 1);
  apply(mouseRecord(InputAction::Down, MouseRight));
  // One from the key under countersShown and one from the mouse button under keyCounts: either
  // switch is enough alone. The first two presses are not added later.
  EXPECT_EQ(input.counts.total, 2u);
  EXPECT_EQ(presses(input.counts, keyA), 1u);
  EXPECT_EQ(presses(input.counts, MouseRight), 1u);
}

TEST_F(Records, RepeatsAndWheelNotchesDoNotCountButButtonsAndKeysDo) {
  input.counts.countersShown = true;
  down(keyA);
  down(keyA);  // repeats of the held key
  down(keyA);
  up(keyA);
  apply(mouseRecord(InputAction::Notch, WheelUp));
  apply(mouseRecord(InputAction::Notch, WheelDown));
  apply(mouseRecord(InputAction::Down, MouseMiddle));
  apply(mouseRecord(InputAction::Up, MouseMiddle));
  press(NumpadEnter);
  // The key, the middle button and NumpadEnter make one each; the two repeats and two notches add
  // none.
  EXPECT_EQ(input.counts.total, 3u);
  EXPECT_EQ(pressesInLastSecond(input.counts, clock), 3u);
  EXPECT_EQ(input.counts.peak, 3u);
}

TEST_F(Records, WhilePausedNothingLightsCountsTrapsOrReachesTheTitle) {
  input.counts.countersShown = true;
  setInt(store, L"trapKB", 1);
  setInt(store, L"trapMouse", 1);
  setInt(store, L"debug", 1);
  input.trapActive = true;
  down(keyA);
  EXPECT_TRUE(lit(keyA));
  pauseByKeys();
  ASSERT_TRUE(isPaused(input.pause));
  EXPECT_FALSE(lit(keyA));
  // Taken once the pause is on, so presses counted before it, such as keyA, belong to the
  // baseline.
  const uint32_t total = input.counts.total;
  for (int32_t code : {66, 67, scrollLockKey}) {
    EXPECT_FALSE(press(code)) << code;  // nothing swallowed
    // The fixture never empties title itself, so a code left from before the pause would fail here
    // too.
    EXPECT_FALSE(title) << code;
  }
  EXPECT_TRUE(input.trapActive);  // Scroll Lock did not toggle it
  EXPECT_FALSE(apply(mouseRecord(InputAction::Down, MouseLeft)));
  EXPECT_FALSE(lit(MouseLeft));
  apply(mouseRecord(InputAction::Notch, WheelUp));
  EXPECT_FALSE(lit(WheelUp));
  const uint32_t samples = input.speedSampleCount;
  apply(motionRecord(10, 10, 1000));
  apply(motionRecord(90, 10, 1100));
  EXPECT_EQ(input.speedSampleCount, samples);  // the indicator rests
  EXPECT_EQ(input.counts.total, total);
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
  // The release of the mouse button still lets go: after the pause it is not stuck lit.
  apply(mouseRecord(InputAction::Up, MouseLeft));
  pauseByKeys();
  ASSERT_FALSE(isPaused(input.pause));
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
  // Swallowing needs trapActive as well as trapKB, so this also relies on the Scroll Lock press
  // during the pause having left it on.
  EXPECT_TRUE(down(66));  // trapping is back, and the title
  EXPECT_EQ(title, 66);
  up(66);
}

TEST_F(Records, TheCombinationFollowsTheSettingAndIsNotCounted) {
  input.counts.countersShown = true;
  setString(store, L"pauseKeys", L"19");
  down(leftCtrl);
  down(rightCtrl);
  EXPECT_FALSE(isPaused(input.pause));
  up(leftCtrl);
  up(rightCtrl);
  // With 19 as the combination the Ctrl keys are ordinary keys and may count, so the baseline is
  // read after them.
  const uint32_t total = input.counts.total;
  press(19);
  EXPECT_TRUE(isPaused(input.pause));
  press(19);
  EXPECT_FALSE(isPaused(input.pause));
  EXPECT_EQ(input.counts.total, total);  // the toggles are no presses of play
  // A value that is no combination reads as both Ctrl keys.
  setString(store, L"pauseKeys", L"ctrl+alt");
  pauseByKeys();
  EXPECT_TRUE(isPaused(input.pause));
}

TEST_F(Records, ShiftHeldOverAPauseDoesNotShiftTheLabels) {
  pauseByKeys();
  down(leftShiftKey);
  EXPECT_FALSE(labelsShifted(input));
  // Ends the pause while Shift is still down, as no release has been sent for it.
  pauseByKeys();
  down(leftShiftKey);  // its repeat after the pause
  EXPECT_FALSE(labelsShifted(input));
  EXPECT_FALSE(lit(leftShiftKey));
  up(leftShiftKey);
  down(leftShiftKey);
  EXPECT_TRUE(labelsShifted(input));
}

TEST(PrivacySettings, AbsentOrRefusedValuesReadAsTheirDefaultsAndNothingIsWritten) {
  ConfigStore store;
  loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
  InputSettings s = readInputSettings(store);
  EXPECT_EQ(s.pauseKeys, defaultPauseKeys());
  EXPECT_EQ(s.pauseFor, L"KeePass.exe;KeePassXC.exe;1Password.exe;Bitwarden.exe;CredentialUIBroker.exe");
  EXPECT_FALSE(s.keyCounts);
  // Nothing of this reaches a settings file that never set it.
  EXPECT_EQ(formatSettingsFile(store.entries).find("pause"), std::string::npos);
  // The settings were read above, so this also shows that reading a default adds no entry to the
  // store.
  EXPECT_EQ(formatSettingsFile(store.entries).find("keyCounts"), std::string::npos);

  struct Case {
    const wchar_t* pauseKeys;
    uint32_t count;
  } cases[] = {{L"19", 1}, {L"", 0}, {L"162+163+164", 3}, {L"162+", 2}, {L"x", 2}, {L"1026", 2}};
  // The refused texts show a count of 2, the size of the default pair: "1026" is a single number,
  // yet gives 2 and not 1, while the accepted "19" gives 1.
  for (const Case& c : cases) {
    setString(store, L"pauseKeys", c.pauseKeys);
    EXPECT_EQ(readInputSettings(store).pauseKeys.count, c.count) << c.pauseKeys;
  }
  setString(store, L"pauseFor", L"");
  EXPECT_EQ(readInputSettings(store).pauseFor, L"");  // names none
  setString(store, L"keyCounts", L"1");
  EXPECT_TRUE(readInputSettings(store).keyCounts);
  EXPECT_TRUE(readFrameSettings(store).keyCounts);
  setString(store, L"keyCounts", L"2");
  // Only 1 was seen to switch it on; 2 is not taken as "any nonzero value" but falls back to off,
  // replacing the 1 stored just before.
  EXPECT_FALSE(readFrameSettings(store).keyCounts);
}
