// The pause: its key combination, what is shown and swallowed while paused, and its causes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/live_settings.h"
#include "input/input_record.h"
#include "input/input_state.h"
#include "input/pause.h"
#include "platform/input_lock.h"

namespace {

constexpr int32_t leftCtrl = 162, rightCtrl = 163, keyA = 65, keyL = 76, leftWin = 91;

struct Event {
  int32_t code;
  bool down;
};

// The pause and the input state driven as the keyboard hook drives them: every event goes
// through applyInputRecord, so what a press toggles and lights is the product's own rule.
struct Hook {
  std::unique_ptr<InputState> input = std::make_unique<InputState>();
  PauseState& pause = input->pause;
  InputSettings settings;
  KeyCombination& keys = settings.pauseKeys;
  int32_t clock = 1'000;
  int toggles = 0;
  Hook() {
    initInputLock();
    input->firstFrameDrawn = true;
    keys = defaultPauseKeys();
  }
  ~Hook() { deleteInputLock(); }
  void send(int32_t code, bool down) {
    clock += 30;
    const bool was = pause.manual;
    applyInputRecord(*input, settings, keyRecord(down ? InputAction::Down : InputAction::Up, code), clock);
    if (pause.manual != was) ++toggles;
  }
  void play(const std::vector<Event>& events) {
    for (const Event& e : events) send(e.code, e.down);
  }
  bool lit(int32_t code) { return containsCode(snapshotPressedCodes(*input), code); }
};

}  // namespace

TEST(KeyCombination, ParsesKeyboardCodesJoinedByPlus) {
  struct Case {
    const wchar_t* text;
    bool ok;
    std::vector<int32_t> codes;
  } cases[] = {
      {L"162+163", true, {162, 163}},
      {L"19", true, {19}},
      {L"1025+162", true, {1025, 162}},
      {L"1+2+3+4+5+6+7+8", true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {L"", true, {}},                       // no combination at all
      {L"1+2+3+4+5+6+7+8+9", false, {}},     // more than fit
      {L"162+162", false, {}},               // a key twice
      {L"162+", false, {}}, {L"+162", false, {}}, {L"162++163", false, {}},
      {L"162 163", false, {}}, {L"162,163", false, {}}, {L"-162", false, {}},
      {L"0", false, {}}, {L"256", false, {}}, {L"1026", false, {}},  // not a keyboard code
      {L"000162", false, {}}, {L"ctrl", false, {}},
  };
  for (const Case& c : cases) {
    KeyCombination keys;
    keys.count = 99;
    EXPECT_EQ(parseKeyCombination(c.text, keys), c.ok) << std::wstring(c.text).size();
    if (!c.ok) {
      EXPECT_EQ(keys.count, 99u);  // untouched
      continue;
    }
    ASSERT_EQ(keys.count, c.codes.size());
    for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(keys.codes[i], c.codes[i]);
  }
  EXPECT_EQ(defaultPauseKeys().count, 2u);
}

TEST(PauseCombination, BothCtrlKeysInEitherOrderToggleOncePerCompletion) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    int toggles;
    bool paused;
  } cases[] = {
      {"left then right", {{leftCtrl, true}, {rightCtrl, true}}, 1, true},
      {"right then left", {{rightCtrl, true}, {leftCtrl, true}}, 1, true},
      {"repeats while both are held do not toggle again",
       {{leftCtrl, true}, {rightCtrl, true}, {rightCtrl, true}, {leftCtrl, true}, {rightCtrl, true}}, 1, true},
      {"repeats of one Ctrl alone never toggle", {{leftCtrl, true}, {leftCtrl, true}, {leftCtrl, true}}, 0, false},
      {"one after the other is no combination",
       {{leftCtrl, true}, {leftCtrl, false}, {rightCtrl, true}, {rightCtrl, false}}, 0, false},
      {"pressed again: resumes",
       {{leftCtrl, true}, {rightCtrl, true}, {leftCtrl, false}, {rightCtrl, false}, {rightCtrl, true},
        {leftCtrl, true}},
       2, false},
      {"one held, the other pressed twice: two toggles",
       {{leftCtrl, true}, {rightCtrl, true}, {rightCtrl, false}, {rightCtrl, true}}, 2, false},
      {"another key between them does not matter", {{leftCtrl, true}, {keyA, true}, {rightCtrl, true}}, 1, true},
  };
  for (const Case& c : cases) {
    Hook hook;
    hook.play(c.events);
    EXPECT_EQ(hook.toggles, c.toggles) << c.name;
    EXPECT_EQ(isPaused(hook.pause), c.paused) << c.name;
  }
}

TEST(PauseCombination, NoKeyLightsWhilePausedAndTheComboKeysStayUnlitUntilPressedAgain) {
  Hook hook;
  hook.send(keyA, true);  // held across the start of the pause
  EXPECT_TRUE(hook.lit(keyA));
  hook.send(leftCtrl, true);
  EXPECT_TRUE(hook.lit(leftCtrl));
  hook.send(rightCtrl, true);  // paused: everything goes loose
  EXPECT_TRUE(isPaused(hook.pause));
  EXPECT_EQ(snapshotPressedCodes(*hook.input).count, 0u);
  hook.send(keyA, true);  // repeats of A
  hook.send(keyL, true);  // a fresh press
  EXPECT_FALSE(hook.lit(keyA));
  EXPECT_FALSE(hook.lit(keyL));
  hook.send(keyL, false);
  // Resume with both Ctrl still down, A still held.
  hook.send(leftCtrl, false);
  hook.send(rightCtrl, false);
  hook.send(rightCtrl, true);
  hook.send(leftCtrl, true);
  EXPECT_FALSE(isPaused(hook.pause));
  for (int i = 0; i < 5; ++i) {  // their repeats
    hook.send(leftCtrl, true);
    hook.send(rightCtrl, true);
    hook.send(keyA, true);
  }
  EXPECT_EQ(snapshotPressedCodes(*hook.input).count, 0u);
  hook.send(rightCtrl, false);
  hook.send(leftCtrl, false);
  hook.send(leftCtrl, true);  // pressed again: lights
  EXPECT_TRUE(hook.lit(leftCtrl));
  EXPECT_FALSE(hook.lit(rightCtrl));
  EXPECT_FALSE(isPaused(hook.pause));
  hook.send(keyA, false);
  hook.send(keyA, true);
  EXPECT_TRUE(hook.lit(keyA));
}

TEST(PauseCombination, AReleaseTheHookNeverSawDoesNotSwallowTheNextPress) {
  Hook hook;
  hook.send(leftWin, true);
  hook.send(keyL, true);  // Win+L: both releases go to the lock screen
  holdOverKeysDown(hook.pause);
  releaseAllInput(*hook.input);
  // Repeats of a key held through the lock do not light it again.
  hook.send(keyL, true);
  EXPECT_FALSE(hook.lit(keyL));
  // Much later, after unlocking: a key-down is a new press even though no release came.
  hook.clock += missedReleaseMs + 1;
  KeyFollowed followed = followKey(hook.pause, hook.keys, leftWin, true, hook.clock);
  EXPECT_TRUE(followed.press);
  EXPECT_TRUE(keyMayLight(hook.pause, leftWin));
  // A repeat within the repeat interval is still a repeat.
  hook.clock += 30;
  EXPECT_FALSE(followKey(hook.pause, hook.keys, leftWin, true, hook.clock).press);
  // A key released and pressed again lights at once.
  hook.send(keyL, false);
  hook.send(keyL, true);
  EXPECT_TRUE(hook.lit(keyL));
}

TEST(PauseCombination, OtherCombinationsAndNone) {
  Hook hook;
  ASSERT_TRUE(parseKeyCombination(L"19", hook.keys));  // the Pause key alone
  hook.send(19, true);
  EXPECT_TRUE(isPaused(hook.pause));
  hook.send(19, true);  // a repeat
  EXPECT_TRUE(isPaused(hook.pause));
  hook.send(19, false);
  hook.send(19, true);
  EXPECT_FALSE(isPaused(hook.pause));
  ASSERT_TRUE(parseKeyCombination(L"", hook.keys));
  hook.play({{leftCtrl, true}, {rightCtrl, true}, {19, true}});
  EXPECT_EQ(hook.toggles, 2);
  EXPECT_FALSE(isPaused(hook.pause));
}

// The presses that make up the pause combination count for nothing: once it completes,
// those counted on the way are taken back; one that never completes counts.
TEST(PauseCombination, ItsPressesAreTakenBackFromTheCountsOnceItCompletes) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    bool menuPauseAfter;  // the menu's Pause after the first event
    uint32_t total, peak, leftCtrl, rightCtrl, a;
  } cases[] = {
      {"A, then both Ctrl: pauses, A alone counted", {{keyA, true}, {leftCtrl, true}, {rightCtrl, true}}, false,
       1, 1, 0, 0, 1},
      {"both Ctrl again to resume: nothing counted",
       {{leftCtrl, true}, {rightCtrl, true}, {leftCtrl, false}, {rightCtrl, false},
        {rightCtrl, true}, {leftCtrl, true}},
       false, 0, 0, 0, 0, 0},
      {"a Ctrl held from before a menu pause resumes it with the other",
       {{leftCtrl, true}, {rightCtrl, true}}, true, 0, 0, 0, 0, 0},
      {"one Ctrl alone still counts", {{leftCtrl, true}, {leftCtrl, true}, {leftCtrl, false}, {keyA, true}}, false,
       2, 2, 1, 0, 1},
      {"the combination taken apart before it completes counts",
       {{leftCtrl, true}, {leftCtrl, false}, {rightCtrl, true}}, false, 2, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Hook hook;
    hook.settings.keyCounts = true;
    for (size_t i = 0; i < c.events.size(); ++i) {
      hook.send(c.events[i].code, c.events[i].down);
      if (i == 0 && c.menuPauseAfter) setManualPause(hook.pause, *hook.input, true);
    }
    const PressCounts& counts = hook.input->counts;
    EXPECT_EQ(counts.total, c.total) << c.name;
    EXPECT_EQ(counts.peak, c.peak) << c.name;
    EXPECT_EQ(pressesInLastSecond(counts, hook.clock), c.total) << c.name;  // all within the second
    EXPECT_EQ(presses(counts, leftCtrl), c.leftCtrl) << c.name;
    EXPECT_EQ(presses(counts, rightCtrl), c.rightCtrl) << c.name;
    EXPECT_EQ(presses(counts, keyA), c.a) << c.name;
  }
}

TEST(Pause, ManualAndAutomaticAreSeparateAndEitherPauses) {
  Hook hook;
  hook.send(keyA, true);
  EXPECT_TRUE(setAutomaticPause(hook.pause, *hook.input, true));
  EXPECT_FALSE(hook.lit(keyA));
  EXPECT_FALSE(setManualPause(hook.pause, *hook.input, true));  // paused already
  EXPECT_FALSE(setAutomaticPause(hook.pause, *hook.input, false));  // still paused by hand
  EXPECT_TRUE(isPaused(hook.pause));
  EXPECT_TRUE(setManualPause(hook.pause, *hook.input, false));
  EXPECT_FALSE(isPaused(hook.pause));
  hook.send(keyA, true);  // a repeat of the A held throughout
  EXPECT_FALSE(hook.lit(keyA));
}

TEST(Pause, ReleasingEverythingClearsKeysShiftAndWheels) {
  Hook hook;
  hook.send(160, true);
  addPressedCode(*hook.input, MouseLeft);
  recordWheelNotch(*hook.input, 0, 100);
  hook.input->redrawRequested = false;
  releaseAllInput(*hook.input);
  EXPECT_EQ(snapshotPressedCodes(*hook.input).count, 0u);
  PressedCodes released;
  EXPECT_EQ(takeFrameSnapshot(*hook.input, released).count, 0u);  // not even for one frame
  EXPECT_EQ(hook.input->wheelCount[0], 0u);
  EXPECT_TRUE(hook.input->redrawRequested);
}
