#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/hook_events.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"

namespace {

using Codes = std::vector<int32_t>;

Codes heldCodes(const InputState& state) {
  PressedCodes copy = snapshotPressedCodes(state);
  return Codes(copy.codes.begin(), copy.codes.begin() + copy.count);
}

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
  bool key(uint32_t message, uint32_t vk, uint32_t flags = 0) {
    return keyboardEvent(input, current(), message, vk, flags, title);
  }
  bool down(uint32_t vk, uint32_t flags = 0) { return key(keyDownMessage, vk, flags); }
  bool up(uint32_t vk, uint32_t flags = 0) { return key(keyUpMessage, vk, flags); }
  bool mouse(uint32_t message, uint32_t mouseData = 0, int32_t clockMs = 0) {
    return mouseEvent(input, current(), message, 0, 0, mouseData, 0, clockMs);
  }
  bool move(int32_t x, int32_t y, uint32_t time) {
    return mouseEvent(input, current(), mouseMoveMessage, x, y, 0, time, 0);
  }
};

constexpr uint32_t wheelForward = 120u << 16;
constexpr uint32_t wheelBackward = 65416u << 16;

}  // namespace

TEST_F(HookFixture, NothingIsRecordedOrSwallowedBeforeTheFirstFrame) {
  input.firstFrameDrawn = false;
  input.trapActive = true;
  setInt(store, L"trapKB", 1);
  setInt(store, L"trapMouse", 1);
  setInt(store, L"debug", 1);
  EXPECT_FALSE(down(65));
  EXPECT_FALSE(title);
  EXPECT_FALSE(mouse(leftButtonDownMessage));
  EXPECT_FALSE(mouse(mouseWheelMessage, wheelForward));
  EXPECT_FALSE(move(5, 5, 100));
  EXPECT_TRUE(heldCodes(input).empty());
  EXPECT_EQ(input.lastMouseTime, 0u);
  EXPECT_FALSE(input.redrawRequested);
}

TEST_F(HookFixture, KeysAreHeldBetweenDownAndUp) {
  EXPECT_FALSE(down(65));
  EXPECT_FALSE(down(65));  // auto-repeat
  EXPECT_FALSE(key(sysKeyDownMessage, 13));
  EXPECT_FALSE(down(13, extendedKeyFlag));  // keypad Enter is a code of its own
  EXPECT_TRUE(input.redrawRequested);
  EXPECT_EQ(heldCodes(input), (Codes{65, 13, NumpadEnter}));

  input.redrawRequested = false;
  up(13, extendedKeyFlag);
  key(sysKeyUpMessage, 65);
  EXPECT_EQ(heldCodes(input), (Codes{13}));
  EXPECT_TRUE(input.redrawRequested);

  input.redrawRequested = false;
  key(0x102, 66);  // WM_CHAR: no change
  EXPECT_EQ(heldCodes(input), (Codes{13}));
  EXPECT_FALSE(input.redrawRequested);
}

TEST_F(HookFixture, ShiftFlagsFollowEachShiftKey) {
  down(leftShiftKey);
  down(rightShiftKey);
  up(rightShiftKey);
  EXPECT_TRUE(input.leftShiftDown);
  EXPECT_FALSE(input.rightShiftDown);
  up(leftShiftKey);
  EXPECT_FALSE(input.leftShiftDown);
}

TEST_F(HookFixture, DebugModeNamesEachKeyDown) {
  down(65);
  EXPECT_FALSE(title);  // debug off
  setInt(store, L"debug", 1);
  down(65);
  EXPECT_EQ(title, 65);
  down(13, extendedKeyFlag);
  EXPECT_EQ(title, 1025);
  up(65);
  EXPECT_FALSE(title);  // releases leave the title alone
}

TEST_F(HookFixture, ScrollLockReleaseTogglesTheKeyboardTrap) {
  setInt(store, L"trapKB", 1);
  struct Step { uint32_t message, vk; bool swallowed, trapAfter; };
  const Step steps[] = {
      {keyDownMessage, scrollLockKey, false, false},
      {keyUpMessage, scrollLockKey, true, true},  // turns trapping on and is itself swallowed
      {keyDownMessage, 65, true, true},
      {keyUpMessage, 65, true, true},
      {keyDownMessage, scrollLockKey, true, true},
      {keyUpMessage, scrollLockKey, false, false},  // turns it off and is passed on
  };
  for (const Step& s : steps) {
    EXPECT_EQ(key(s.message, s.vk), s.swallowed) << s.message << " " << s.vk;
    EXPECT_EQ(input.trapActive, s.trapAfter);
  }
  down(66);
  input.trapActive = true;
  EXPECT_EQ(heldCodes(input), (Codes{66}));  // a trapped key is still shown
  EXPECT_TRUE(up(66));
  EXPECT_TRUE(heldCodes(input).empty());

  setInt(store, L"trapKB", 0);  // the toggle still works, nothing is swallowed
  EXPECT_FALSE(up(scrollLockKey));
  EXPECT_FALSE(input.trapActive);
  EXPECT_FALSE(up(scrollLockKey));
  EXPECT_TRUE(input.trapActive);
}

TEST_F(HookFixture, MouseButtonsMapToTheirCodes) {
  struct Case { uint32_t down, up, mouseData; int32_t code; };
  const Case cases[] = {
      {leftButtonDownMessage, leftButtonUpMessage, 0, MouseLeft},
      {rightButtonDownMessage, rightButtonUpMessage, 0, MouseRight},
      {middleButtonDownMessage, middleButtonUpMessage, 0, MouseMiddle},
      {extraButtonDownMessage, extraButtonUpMessage, 1u << 16, MouseX1},
      {extraButtonDownMessage, extraButtonUpMessage, 2u << 16, MouseX2},
  };
  for (const Case& c : cases) {
    input.redrawRequested = false;
    EXPECT_FALSE(mouse(c.down, c.mouseData));
    EXPECT_EQ(heldCodes(input), (Codes{c.code}));
    EXPECT_TRUE(input.redrawRequested);
    mouse(c.up, c.mouseData);
    EXPECT_TRUE(heldCodes(input).empty()) << c.code;
  }
  for (uint32_t doubleClick : {0x203u, 0x206u, 0x209u, 0x20Du}) mouse(doubleClick, 1u << 16);
  input.redrawRequested = false;
  mouse(extraButtonDownMessage, 3u << 16);  // no such button: nothing held, still a frame
  EXPECT_TRUE(heldCodes(input).empty());
  EXPECT_TRUE(input.redrawRequested);
}

TEST_F(HookFixture, WheelNotchesCountAndHoldTheirCode) {
  for (int32_t clock : {100, 110, 120, 130, 140}) mouse(mouseWheelMessage, wheelForward, clock);
  mouse(mouseWheelMessage, wheelBackward, 150);
  EXPECT_EQ(heldCodes(input), (Codes{WheelUp, WheelDown}));
  EXPECT_EQ(input.wheelCount[0], 5u);
  EXPECT_EQ(input.wheelCount[1], 1u);
  EXPECT_EQ(input.wheelDeadline[0], 140 + 50);  // "scrollHold" 50 after the latest notch

  expireWheelCodes(input, 191);
  EXPECT_EQ(heldCodes(input), (Codes{WheelDown}));
  EXPECT_EQ(input.wheelCount[0], 0u);

  mouse(mouseHorizontalWheelMessage, wheelForward, 200);
  mouse(mouseHorizontalWheelMessage, wheelBackward, 200);
  EXPECT_EQ(heldCodes(input), (Codes{WheelDown, WheelRight, WheelLeft}));

  expireWheelCodes(input, 1000);
  EXPECT_TRUE(heldCodes(input).empty());

  setInt(store, L"scrollHold", 0);
  mouse(mouseWheelMessage, wheelForward, 2000);
  expireWheelCodes(input, 2000);
  EXPECT_EQ(heldCodes(input), (Codes{WheelUp}));
  expireWheelCodes(input, 2001);  // a hold of 0 goes at the first later reading
  EXPECT_TRUE(heldCodes(input).empty());
}

TEST_F(HookFixture, OnlySingleWheelNotchesCount) {
  for (uint32_t delta : {240u, 30u, 65536u - 240u}) {
    input.redrawRequested = false;
    mouse(mouseWheelMessage, delta << 16, 100);
    mouse(mouseHorizontalWheelMessage, delta << 16, 100);
    EXPECT_TRUE(heldCodes(input).empty()) << delta;
    EXPECT_EQ(input.wheelCount[0] + input.wheelCount[2], 0u);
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
  EXPECT_FALSE(mouse(leftButtonDownMessage));
  input.trapActive = true;
  EXPECT_TRUE(mouse(rightButtonDownMessage));
  EXPECT_TRUE(move(10, 10, 500));
  EXPECT_TRUE(mouse(0x203));  // every message, shown or not
  EXPECT_EQ(heldCodes(input), (Codes{MouseLeft, MouseRight}));
  setInt(store, L"trapMouse", 0);
  EXPECT_FALSE(mouse(leftButtonUpMessage));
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
    KeyboardLayout layout;
    layout.hasMouseElements = c.mouseLayout;
    EXPECT_EQ(mouseHookWanted(store, layout), c.wanted) << c.hookMouse << " " << c.mouseLayout << " " << c.trapMouse;
  }
}
