// What input records do to the input state: held codes, Shift, trapping, wheel notches,
// movement samples and frame requests, as every source's events do them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/mouse_hook_rule.h"
#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_record.h"
#include "input/input_state.h"
#include "input/pause.h"
#include "held_codes.h"

namespace {

struct HookFixture : ::testing::Test {
  ConfigStore store;
  LiveSettings settings;  // the hooks' copy, made again when the store changes
  InputState input;
  std::optional<int32_t> title;

  HookFixture() {
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    input.firstFrameDrawn = true;
  }
  const InputSettings& current() {
    refreshLiveSettings(settings, store);
    return settings.input;
  }
  bool apply(const InputRecord& record, int32_t clockMs = 0) {
    return applyInputRecord(input, current(), record, clockMs, &title);
  }
  bool key(InputAction action, int32_t code) { return apply(keyRecord(action, code)); }
  bool down(int32_t code) { return key(InputAction::Down, code); }
  bool up(int32_t code) { return key(InputAction::Up, code); }
  bool mouse(InputAction action, int32_t code = 0, int32_t clockMs = 0) {
    return apply(mouseRecord(action, code), clockMs);
  }
  bool notch(int32_t wheelCode, int32_t clockMs) { return mouse(InputAction::Notch, wheelCode, clockMs); }
  bool move(int32_t x, int32_t y, uint32_t time) { return apply(motionRecord(x, y, time)); }
};

}  // namespace

TEST_F(HookFixture, NothingIsRecordedOrSwallowedBeforeTheFirstFrame) {
  input.firstFrameDrawn = false;
  input.trapActive = true;
  setInt(store, L"trapKB", 1);
  setInt(store, L"trapMouse", 1);
  setInt(store, L"debug", 1);
  EXPECT_FALSE(down(65));
  EXPECT_FALSE(title);
  EXPECT_FALSE(mouse(InputAction::Down, MouseLeft));
  EXPECT_FALSE(notch(WheelUp, 0));
  EXPECT_FALSE(move(5, 5, 100));
  EXPECT_TRUE(heldCodes(input).empty());
  EXPECT_EQ(input.lastMouseTime, 0u);
  EXPECT_FALSE(input.redrawRequested);
}

TEST_F(HookFixture, KeysAreHeldBetweenDownAndUp) {
  EXPECT_FALSE(down(65));
  EXPECT_FALSE(down(65));  // auto-repeat
  EXPECT_FALSE(down(13));
  EXPECT_FALSE(down(NumpadEnter));  // keypad Enter is a code of its own
  EXPECT_TRUE(input.redrawRequested);
  EXPECT_EQ(heldCodes(input), (Codes{65, 13, NumpadEnter}));

  input.redrawRequested = false;
  up(NumpadEnter);
  up(65);
  EXPECT_EQ(heldCodes(input), (Codes{13}));
  EXPECT_TRUE(input.redrawRequested);

  input.redrawRequested = false;
  key(InputAction::Other, 66);  // an event that is neither a press nor a release: no change
  EXPECT_EQ(heldCodes(input), (Codes{13}));
  EXPECT_FALSE(input.redrawRequested);
}

TEST_F(HookFixture, LabelsStayShiftedWhileEitherShiftKeyIsHeld) {
  down(leftShiftKey);
  down(rightShiftKey);
  up(rightShiftKey);
  EXPECT_TRUE(labelsShifted(input));
  up(leftShiftKey);
  EXPECT_FALSE(labelsShifted(input));
  down(rightShiftKey);
  EXPECT_TRUE(labelsShifted(input));
  up(rightShiftKey);
  EXPECT_FALSE(labelsShifted(input));
}

TEST_F(HookFixture, DebugModeNamesEachKeyDown) {
  down(65);
  EXPECT_FALSE(title);  // debug off
  setInt(store, L"debug", 1);
  down(65);
  EXPECT_EQ(title, 65);
  down(NumpadEnter);
  EXPECT_EQ(title, 1025);
  up(65);
  EXPECT_FALSE(title);  // releases leave the title alone
}

TEST_F(HookFixture, ScrollLockReleaseTogglesTheKeyboardTrap) {
  setInt(store, L"trapKB", 1);
  struct Step { InputAction action; int32_t code; bool swallowed, trapAfter; };
  const Step steps[] = {
      {InputAction::Down, scrollLockKey, false, false},
      {InputAction::Up, scrollLockKey, true, true},  // turns trapping on and is itself swallowed
      {InputAction::Down, 65, true, true},
      {InputAction::Up, 65, true, true},
      {InputAction::Other, 66, true, true},  // every event, shown or not
      {InputAction::Down, scrollLockKey, true, true},
      {InputAction::Up, scrollLockKey, false, false},  // turns it off and is passed on
  };
  for (const Step& s : steps) {
    EXPECT_EQ(key(s.action, s.code), s.swallowed) << static_cast<int>(s.action) << " " << s.code;
    EXPECT_EQ(input.trapActive, s.trapAfter);
  }
  input.trapActive = true;
  EXPECT_TRUE(down(66));
  EXPECT_EQ(heldCodes(input), (Codes{66}));  // a trapped key is still shown
  EXPECT_TRUE(up(66));
  EXPECT_TRUE(heldCodes(input).empty());

  setInt(store, L"trapKB", 0);  // the toggle still works, nothing is swallowed
  EXPECT_FALSE(up(scrollLockKey));
  EXPECT_FALSE(input.trapActive);
  EXPECT_FALSE(up(scrollLockKey));
  EXPECT_TRUE(input.trapActive);
}

// What the program underneath gets: a hold's repeats and release go where its press went,
// whatever trapping, the pause or the settings are by then. Scroll Lock's own events go as
// trapping is after each of them.
TEST_F(HookFixture, AReleaseIsSwallowedExactlyWhenItsPressWas) {
  constexpr int32_t ctrlL = 162, ctrlR = 163, a = 65, b = 66, c = 67, d = 68;
  enum Op { KeyDown, KeyUp, ButtonDown, ButtonUp, TrapKB, NoTrapKB, AutoPause, AutoResume, MenuPause, MenuResume,
            SessionLock, ReleaseAll };
  struct Step {
    Op op;
    int32_t code;
    bool swallowed;  // for the events
  };
  // Scroll Lock pressed and released: trapping turns on (its press passes, its release is
  // kept) or off (its press is kept, its release passes).
  const std::vector<Step> trapOn = {{KeyDown, scrollLockKey, false}, {KeyUp, scrollLockKey, true}};
  const std::vector<Step> trapOff = {{KeyDown, scrollLockKey, true}, {KeyUp, scrollLockKey, false}};
  auto join = [](std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a key pressed while paused is released after the pause",
       join({trapOn,
             {{KeyDown, ctrlL, true}, {KeyDown, ctrlR, true},  // pauses: both were trapped
              {KeyDown, a, false}, {KeyDown, a, false},         // paused: passes, and so does its repeat
              {KeyUp, ctrlL, true}, {KeyUp, ctrlR, true},       // trapped presses, trapped releases
              {KeyDown, ctrlR, false}, {KeyDown, ctrlL, false},  // both pressed while paused: resumes
              {KeyDown, a, false}, {KeyUp, a, false},           // trapping is on again, A's hold passes
              {KeyUp, ctrlL, false}, {KeyUp, ctrlR, false},
              {KeyDown, a, true}, {KeyUp, a, true}},
             trapOff})},
      {"a key held while trapping turns on, then pressed again",
       join({{{KeyDown, a, false}}, trapOn,
             {{KeyDown, a, false}, {KeyUp, a, false}, {KeyDown, a, true}, {KeyDown, a, true}, {KeyUp, a, true}},
             trapOff})},
      {"a trapped key held while trapping turns off",
       join({trapOn, {{KeyDown, a, true}}, trapOff,
             {{KeyDown, a, true}, {KeyUp, a, true}, {KeyDown, a, false}, {KeyUp, a, false}}})},
      {"Trap keyboard unticked and ticked while keys are held",
       join({trapOn,
             {{KeyDown, a, true}, {NoTrapKB, 0, false}, {KeyDown, b, false}, {KeyUp, a, true},
              {TrapKB, 0, false}, {KeyDown, b, false}, {KeyUp, b, false}, {KeyDown, b, true}, {KeyUp, b, true}},
             trapOff})},
      {"the automatic pause, the session lock and letting go of everything keep the record",
       join({trapOn,
             {{KeyDown, a, true}, {AutoPause, 0, false}, {KeyUp, a, true}, {KeyDown, b, false},
              {AutoResume, 0, false}, {KeyUp, b, false},
              {KeyDown, c, true}, {SessionLock, 0, false}, {KeyDown, c, true}, {KeyUp, c, true},
              {KeyDown, d, true}, {ReleaseAll, 0, false}, {KeyUp, d, true}},
             trapOff})},
      {"the menu's pause, with a key pressed before it and one during it",
       join({trapOn,
             {{KeyDown, a, true}, {MenuPause, 0, false}, {KeyDown, b, false}, {KeyDown, a, true},
              {MenuResume, 0, false}, {KeyUp, a, true}, {KeyUp, b, false}},
             trapOff})},
      {"Scroll Lock while paused passes and toggles nothing",
       {{MenuPause, 0, false}, {KeyDown, scrollLockKey, false}, {KeyUp, scrollLockKey, false},
        {MenuResume, 0, false}, {KeyDown, a, false}, {KeyUp, a, false}}},
      {"mouse buttons across the trap toggle and the pauses",
       join({trapOn, {{ButtonDown, MouseLeft, true}}, trapOff,
             {{ButtonUp, MouseLeft, true}, {ButtonDown, MouseRight, false}}, trapOn,
             {{ButtonUp, MouseRight, false}, {MenuPause, 0, false}, {ButtonDown, MouseX1, false},
              {MenuResume, 0, false}, {ButtonUp, MouseX1, false}, {ButtonDown, MouseMiddle, true},
              {AutoPause, 0, false}, {ButtonUp, MouseMiddle, true}, {ButtonDown, MouseX2, false},
              {AutoResume, 0, false}, {ButtonUp, MouseX2, false}},
             trapOff})},
  };
  for (const Case& k : cases) {
    // Each case ends with trapping off, no pause and nothing held, as the next one begins.
    setInt(store, L"trapKB", 1);
    setInt(store, L"trapMouse", 1);
    for (size_t i = 0; i < k.steps.size(); ++i) {
      const Step& s = k.steps[i];
      SCOPED_TRACE(::testing::Message() << k.name << ", step " << i);
      switch (s.op) {
        case KeyDown: EXPECT_EQ(down(s.code), s.swallowed); break;
        case KeyUp: EXPECT_EQ(up(s.code), s.swallowed); break;
        case ButtonDown: EXPECT_EQ(mouse(InputAction::Down, s.code), s.swallowed); break;
        case ButtonUp: EXPECT_EQ(mouse(InputAction::Up, s.code), s.swallowed); break;
        case TrapKB: setInt(store, L"trapKB", 1); break;
        case NoTrapKB: setInt(store, L"trapKB", 0); break;
        case AutoPause: EXPECT_TRUE(setAutomaticPause(input.pause, input, true)); break;
        case AutoResume: EXPECT_TRUE(setAutomaticPause(input.pause, input, false)); break;
        case MenuPause: EXPECT_TRUE(setManualPause(input.pause, input, true)); break;
        case MenuResume: EXPECT_TRUE(setManualPause(input.pause, input, false)); break;
        case SessionLock:
          holdOverKeysDown(input.pause);
          releaseAllInput(input);
          break;
        case ReleaseAll: releaseAllInput(input); break;
      }
    }
    EXPECT_FALSE(input.trapActive) << k.name;
    EXPECT_FALSE(isPaused(input.pause)) << k.name;
  }
}

TEST_F(HookFixture, MouseButtonsAreHeldBetweenDownAndUp) {
  for (int32_t code : {MouseLeft, MouseRight, MouseMiddle, MouseX1, MouseX2}) {
    input.redrawRequested = false;
    EXPECT_FALSE(mouse(InputAction::Down, code));
    EXPECT_EQ(heldCodes(input), (Codes{code}));
    EXPECT_TRUE(input.redrawRequested);
    mouse(InputAction::Up, code);
    EXPECT_TRUE(heldCodes(input).empty()) << code;
  }
  input.redrawRequested = false;
  mouse(InputAction::Other);  // a double click: nothing held, no frame
  EXPECT_TRUE(heldCodes(input).empty());
  EXPECT_FALSE(input.redrawRequested);
  mouse(InputAction::Unnamed);  // a button that names no code: nothing held, still a frame
  EXPECT_TRUE(heldCodes(input).empty());
  EXPECT_TRUE(input.redrawRequested);
}

TEST_F(HookFixture, TheSpeedIndicatorIsNeverHeld) {
  mouse(InputAction::Down, MouseSpeedIndicator);
  down(MouseSpeedIndicator);
  EXPECT_TRUE(heldCodes(input).empty());
}

TEST_F(HookFixture, WheelNotchesCountAndHoldTheirCode) {
  for (int32_t clock : {100, 110, 120, 130, 140}) notch(WheelUp, clock);
  notch(WheelDown, 150);
  EXPECT_EQ(heldCodes(input), (Codes{WheelUp, WheelDown}));
  EXPECT_EQ(input.wheelCount[0], 5u);
  EXPECT_EQ(input.wheelCount[1], 1u);
  EXPECT_EQ(input.wheelDeadline[0], 140 + 50);  // "scrollHold" 50 after the latest notch

  expireWheelCodes(input, 191);
  EXPECT_EQ(heldCodes(input), (Codes{WheelDown}));
  EXPECT_EQ(input.wheelCount[0], 0u);

  notch(WheelRight, 200);
  notch(WheelLeft, 200);
  EXPECT_EQ(heldCodes(input), (Codes{WheelDown, WheelRight, WheelLeft}));

  expireWheelCodes(input, 1000);
  EXPECT_TRUE(heldCodes(input).empty());

  setInt(store, L"scrollHold", 0);
  notch(WheelUp, 2000);
  expireWheelCodes(input, 2000);
  EXPECT_EQ(heldCodes(input), (Codes{WheelUp}));
  expireWheelCodes(input, 2001);  // a hold of 0 goes at the first later reading
  EXPECT_TRUE(heldCodes(input).empty());
}

TEST_F(HookFixture, ANotchThatNamesNoWheelDirectionChangesNoWheel) {
  // A wheel step that is not one whole notch, and a record naming another code as its
  // direction, light nothing and touch no counter or deadline; both still ask for a frame.
  for (const InputRecord& record : {mouseRecord(InputAction::Unnamed), mouseRecord(InputAction::Notch, 65),
                                    mouseRecord(InputAction::Notch, MouseX2 + 100)}) {
    input.redrawRequested = false;
    apply(record, 100);
    EXPECT_TRUE(heldCodes(input).empty()) << record.code;
    for (int d = 0; d < wheelDirectionCount; ++d) {
      EXPECT_EQ(input.wheelCount[d], 0u);
      EXPECT_EQ(input.wheelDeadline[d], 0);
    }
    EXPECT_TRUE(input.redrawRequested);
  }
}

TEST_F(HookFixture, MovementIsSampledEvery33Milliseconds) {
  move(100, 100, 1000);  // the first event only stores the position
  EXPECT_EQ(input.speedX.heldCount, 0u);
  EXPECT_FALSE(input.redrawRequested);

  move(166, 100, 1033);
  EXPECT_EQ(mean(input.speedX), 2.0);
  EXPECT_EQ(mean(input.speedY), 0.0);
  EXPECT_TRUE(input.redrawRequested);

  // Moves 10 ms apart add up into one sample once 33 ms have passed.
  input.redrawRequested = false;
  move(176, 90, 1043);
  move(186, 80, 1053);
  move(196, 70, 1063);
  EXPECT_EQ(input.speedX.heldCount, 1u);
  EXPECT_FALSE(input.redrawRequested);
  move(232, 34, 1099);
  EXPECT_EQ(input.speedX.samples[1], 1.0);   // 66 px right in 66 ms
  EXPECT_EQ(input.speedY.samples[1], -1.0);  // and 66 px up
  EXPECT_EQ(input.lastMouseX, 232);
}

TEST_F(HookFixture, TrappedMouseIsStillShown) {
  setInt(store, L"trapMouse", 1);
  EXPECT_FALSE(mouse(InputAction::Down, MouseLeft));
  input.trapActive = true;
  EXPECT_TRUE(mouse(InputAction::Down, MouseRight));
  EXPECT_TRUE(move(10, 10, 500));
  EXPECT_TRUE(mouse(InputAction::Other));  // every event, shown or not
  EXPECT_TRUE(notch(WheelUp, 0));
  EXPECT_FALSE(down(65));  // the keyboard has its own trap setting
  EXPECT_EQ(heldCodes(input), (Codes{MouseLeft, MouseRight, WheelUp, 65}));
  setInt(store, L"trapMouse", 0);
  EXPECT_FALSE(mouse(InputAction::Up, MouseLeft));
}

TEST(MouseHookRule, InstallsForMouseLayoutsOrTrapping) {
  struct Case { const wchar_t* hookMouse; bool mouseLayout; const wchar_t* trapMouse; bool wanted; };
  const Case cases[] = {
      {L"1", true, L"0", true},   {L"1", false, L"0", false}, {L"0", true, L"0", false},
      {L"1", false, L"1", true},  {L"0", false, L"1", true},  {L"yes", true, L"01", true},
      {L"2", true, L"x", false},
  };
  for (const Case& c : cases) {
    ConfigStore store;
    setString(store, L"hookMouse", c.hookMouse);
    setString(store, L"trapMouse", c.trapMouse);
    // As WinMain asks it: the switches read from the store, the layout's flag.
    const InputSettings settings = readInputSettings(store);
    EXPECT_EQ(mouseHookWanted(settings.hookMouse, c.mouseLayout, settings.trapMouse), c.wanted)
        << c.hookMouse << " " << c.mouseLayout << " " << c.trapMouse;
  }
}
