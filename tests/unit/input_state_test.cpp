// The held-code list and the wheel codes of the input state.
#include <gtest/gtest.h>

#include <vector>

#include "input/input_state.h"
#include "held_codes.h"

namespace {

}  // namespace

// Each test drives a fresh InputState or SpeedRing by hand, with clock readings passed in as plain
// numbers, so nothing waits and no thread runs. Codes go in through addPressedCode or
// recordWheelNotch, leave through removal, expiry or the purge, and are compared as the ordered
// list that heldCodes copies out. Wheel codes share that list with keys and buttons but also carry
// a count and a deadline for each direction.
TEST(InputStateList, KeepsEachCodeOnceInOrderOfFirstPress) {
  InputState state;
  // The repeats of 65 add nothing, and the list itself refuses MouseSpeedIndicator, so seven calls
  // leave four codes.
  for (int32_t code : {65, 13, 65, NumpadEnter, 65, MouseSpeedIndicator, MouseLeft}) addPressedCode(state, code);
  EXPECT_EQ(heldCodes(state), (Codes{65, 13, NumpadEnter, MouseLeft}));

  removePressedCode(state, 13);  // the gap closes, the order stays
  EXPECT_EQ(heldCodes(state), (Codes{65, NumpadEnter, MouseLeft}));
  removePressedCode(state, 90);  // not held: nothing changes
  EXPECT_EQ(heldCodes(state), (Codes{65, NumpadEnter, MouseLeft}));
}

TEST(InputStateList, AFullListDropsFurtherCodes) {
  InputState state;
  // Each code equals its index, so the last slot holding capacity - 1 shows that the earliest
  // codes were kept and none overwritten.
  for (int32_t code = 0; code < 400; ++code) addPressedCode(state, code);
  PressedCodes copy = snapshotPressedCodes(state);
  ASSERT_EQ(copy.count, pressedCodeCapacity);
  EXPECT_EQ(copy.codes[pressedCodeCapacity - 1], static_cast<int32_t>(pressedCodeCapacity - 1));
}

TEST(InputStateWheel, CodeStaysUntilTheClockPassesItsDeadline) {
  InputState state;
  // The last argument is the deadline, not the time of the notch; the second notch moves it from
  // 1000 to 1050.
  recordWheelNotch(state, wheelDirection(WheelUp), 1000);
  recordWheelNotch(state, wheelDirection(WheelUp), 1050);
  recordWheelNotch(state, wheelDirection(WheelDown), 2000);
  EXPECT_EQ(heldCodes(state), (Codes{WheelUp, WheelDown}));
  EXPECT_EQ(state.wheelCount[0], 2u);
  EXPECT_EQ(state.wheelCount[1], 1u);

  expireWheelCodes(state, 1050);  // equal to the deadline: stays
  EXPECT_EQ(heldCodes(state), (Codes{WheelUp, WheelDown}));
  EXPECT_FALSE(state.redrawRequested);

  expireWheelCodes(state, 1051);
  EXPECT_EQ(heldCodes(state), (Codes{WheelDown}));
  EXPECT_EQ(state.wheelCount[0], 0u);
  EXPECT_EQ(state.wheelCount[1], 1u);  // the other direction keeps its own count
  EXPECT_TRUE(state.redrawRequested);

  recordWheelNotch(state, wheelDirection(WheelUp), 1100);
  EXPECT_EQ(state.wheelCount[0], 1u);  // counting starts again
}

TEST(InputStateWheel, ExpiryWalksPastRemovedEntries) {
  InputState state;
  addPressedCode(state, 65);
  recordWheelNotch(state, wheelDirection(WheelUp), 10);
  recordWheelNotch(state, wheelDirection(WheelLeft), 10);
  addPressedCode(state, 66);
  // The two wheel codes are neighbours: removing the first moves the second into its place, where
  // a loop that had already stepped on would miss it.
  expireWheelCodes(state, 11);
  EXPECT_EQ(heldCodes(state), (Codes{65, 66}));
}

TEST(InputStateWheel, DeadlinesHoldAcrossAClockWrap) {
  struct Case { int32_t clock, deadline; bool past; };
  // In the first row the deadline is 11 ms ahead across the wrap, in the third 11 ms behind; a
  // plain "clock > deadline" gets both wrong.
  const Case cases[] = {
      {INT32_MAX, INT32_MIN + 10, false},  // deadline already wrapped, clock not yet
      {INT32_MIN + 11, INT32_MIN + 10, true},
      {INT32_MIN + 5, INT32_MAX - 5, true},
      {-1, 49, false},
      {0, -50, true},
  };
  for (const Case& c : cases) EXPECT_EQ(clockIsPast(c.clock, c.deadline), c.past) << c.clock << " " << c.deadline;
}

TEST(InputStatePurge, DropsOnlyKeysThePlatformReportsUp) {
  InputState state;
  for (int32_t code : {65, 66, leftShiftKey, NumpadEnter, MouseLeft, MouseRight, MouseMiddle, MouseX1, MouseX2, WheelUp})
    addPressedCode(state, code);
  static std::vector<int32_t> asked;
  asked.clear();
  // Only B and the right mouse button are still down.
  purgeReleasedKeys(state, [](int32_t vk) {
    asked.push_back(vk);
    return vk == 66 || vk == 2;
  });
  EXPECT_EQ(asked, (Codes{65, 66, leftShiftKey, 1, 2}));
  EXPECT_EQ(heldCodes(state), (Codes{66, NumpadEnter, MouseRight, MouseMiddle, MouseX1, MouseX2, WheelUp}));
  EXPECT_FALSE(state.redrawRequested);  // the caller asks for the frame
}

TEST(SpeedRing, HoldsTheLatestFiveSamples) {
  SpeedRing ring;
  EXPECT_EQ(mean(ring), 0.0);
  EXPECT_FALSE(holdsMotion(ring));
  push(ring, 3.0);
  push(ring, 1.0);
  EXPECT_EQ(mean(ring), 2.0);  // over the held samples only

  SpeedRing sixPushes;
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) push(sixPushes, v);
  EXPECT_EQ(sixPushes.samples[0], 6.0);
  EXPECT_EQ(sixPushes.nextIndex, 1u);
  // The sixth push replaced the 1.0 in slot 0: (6 + 2 + 3 + 4 + 5) / 5 = 4.
  EXPECT_EQ(mean(sixPushes), 4.0);
  for (int i = 0; i < 4; ++i) push(sixPushes, 0.0);
  EXPECT_TRUE(holdsMotion(sixPushes));  // 6 is still held
  push(sixPushes, 0.0);
  EXPECT_FALSE(holdsMotion(sixPushes));
  EXPECT_EQ(mean(sixPushes), 0.0);
}
