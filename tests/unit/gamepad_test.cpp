// Pad decoding: buttons, triggers and sticks as codes, the radial dead zone, and the
// poller's slot, probe and change rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/gamepad.h"
#include "layout/key_cover.h"
#include "input/pad_polling.h"

namespace {

std::vector<int32_t> codesOf(PadCodeSet set) {
  std::vector<int32_t> codes;
  for (int32_t code = firstPadCode; code <= lastPadCode; ++code)
    if (set & padCodeBit(code)) codes.push_back(code);
  return codes;
}

using Codes = std::vector<int32_t>;

}  // namespace

TEST(PadButtons, EachXInputBitLightsItsOwnCode) {
  struct Case {
    uint16_t bits;
    Codes codes;
  };
  const Case cases[] = {
      {0x0000, {}},
      {0x1000, {PadA}},
      {0x2000, {PadB}},
      {0x4000, {PadX}},
      {0x8000, {PadY}},
      {0x0100, {PadLeftShoulder}},
      {0x0200, {PadRightShoulder}},
      {0x0020, {PadBack}},
      {0x0010, {PadStart}},
      {0x0040, {PadLeftStickClick}},
      {0x0080, {PadRightStickClick}},
      {0x0001, {PadDpadUp}},
      {0x0002, {PadDpadDown}},
      {0x0004, {PadDpadLeft}},
      {0x0008, {PadDpadRight}},
      // Bits XInput leaves unused (0x0400, 0x0800: the guide button of some drivers) light nothing.
      {0x0C00, {}},
      {0xF3FF, {1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053}},
      {0x1001, {PadA, PadDpadUp}},
  };
  for (const Case& c : cases) EXPECT_EQ(codesOf(buttonCodes(c.bits)), c.codes) << std::hex << c.bits;
}

TEST(PadTriggers, PressedFromThirtyAndFilledInProportion) {
  struct Case {
    uint8_t pull;
    bool pressed;
    float fill;
  };
  // The fill is the pull over 255: 29 -> 0.113725, 30 -> 0.117647, 128 -> 0.501961.
  const Case cases[] = {{0, false, 0.0f}, {29, false, 0.113725f}, {30, true, 0.117647f},
                        {128, true, 0.501961f}, {255, true, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(triggerPressed(c.pull), c.pressed) << int(c.pull);
    EXPECT_NEAR(triggerFill(c.pull), c.fill, 1e-6) << int(c.pull);
    PadReading reading;
    reading.leftTrigger = c.pull;
    reading.rightTrigger = static_cast<uint8_t>(255 - c.pull);
    PadPicture picture = padPicture(reading, 10);
    EXPECT_EQ((picture.held & padCodeBit(PadLeftTrigger)) != 0, c.pressed) << int(c.pull);
    EXPECT_EQ((picture.held & padCodeBit(PadRightTrigger)) != 0, triggerPressed(255 - c.pull)) << int(c.pull);
    EXPECT_EQ(picture.trigger[0], c.pull);
  }
}

TEST(PadSticks, DirectionCodesLightBeyondHalfWay) {
  struct Case {
    int16_t x, y;
    Codes left;  // the codes of the left stick; the right stick's are 4 higher
  };
  const Case cases[] = {
      {0, 0, {}},
      {0, 16384, {}},  // exactly half-way is not beyond it
      {0, 16385, {1058}},
      {0, -16384, {}},
      {0, -16385, {1059}},
      {-16385, 0, {1060}},
      {16385, 0, {1061}},
      {32767, 32767, {1058, 1061}},
      {-32768, -32768, {1059, 1060}},
      {16384, -16384, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codesOf(stickDirectionCodes(c.x, c.y, PadLeftStickUp)), c.left) << c.x << "," << c.y;
    Codes right;
    for (int32_t code : c.left) right.push_back(code + 4);
    EXPECT_EQ(codesOf(stickDirectionCodes(c.x, c.y, PadRightStickUp)), right) << c.x << "," << c.y;
  }
}

TEST(PadSticks, RadialDeadZoneRescalesFromItsEdgeAndClampsToTheCircle) {
  struct Case {
    int16_t x, y;
    int32_t deadZone;
    bool outside;
    float wantX, wantY;
  };
  // Out of the dead zone the distance past its edge over what is left of the way, worked out
  // by hand: 3500 of 32767 is 0.106815, 0.006815 past 10 % of 90 % is 0.007572; 20000 is
  // 0.610370, giving 0.567078; 24575 is 0.749992, past 50 % of 50 %: 0.499985.
  const float at20 = 0.567078f;
  const Case cases[] = {
      {0, 0, 10, false, 0, 0},
      {3276, 0, 10, false, 0, 0},             // just inside 10 %
      {2300, 2300, 10, false, 0, 0},          // diagonal, radius 3253: still inside
      {-2800, 1500, 10, false, 0, 0},
      {3500, 0, 10, true, 0.007572f, 0},      // just outside: starts near 0
      {20000, 0, 10, true, at20, 0},
      {0, -20000, 10, true, 0, -at20},        // the sign of y is kept: +y up, -y down
      {32767, 0, 10, true, 1, 0},
      {-32768, 0, 10, true, -1, 0},           // a hair past full: held to the circle
      {32767, 32767, 10, true, 0.70710677f, 0.70710677f},  // the corner of a square stick
      {1, 0, 0, true, 0.0000305f, 0},         // no dead zone: any push is out
      {0, 0, 0, false, 0, 0},
      {16000, 0, 50, false, 0, 0},            // 50 % is the most
      {16000, 0, 80, false, 0, 0},            // held to 50
      {24575, 0, 50, true, 0.499985f, 0},
      {100, 0, -5, true, 0.003052f, 0},       // held to 0
  };
  for (const Case& c : cases) {
    StickPosition p = stickPosition(c.x, c.y, c.deadZone);
    EXPECT_EQ(p.outsideDeadZone, c.outside) << c.x << "," << c.y << " dz " << c.deadZone;
    EXPECT_NEAR(p.x, c.wantX, 1e-5) << c.x << "," << c.y << " dz " << c.deadZone;
    EXPECT_NEAR(p.y, c.wantY, 1e-5) << c.x << "," << c.y << " dz " << c.deadZone;
    EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), 1.0f + 1e-6f);
  }
}

TEST(PadSticks, TheStickKeyIsLitOutsideTheDeadZoneAndDirectionsUseRawValues) {
  PadReading reading;
  reading.leftX = 2000;  // inside 10 %
  reading.rightX = 20000;
  EXPECT_EQ(codesOf(padPicture(reading, 10).held), (Codes{PadRightStick, 1065}));
  EXPECT_EQ(codesOf(padPicture(reading, 0).held), (Codes{PadLeftStick, PadRightStick, 1065}));
  // The widest dead zone ends at half-way, so a direction code always comes with its stick lit.
  reading = PadReading{};
  reading.leftY = 16385;
  EXPECT_EQ(codesOf(padPicture(reading, 50).held), (Codes{PadLeftStick, 1058}));
}

TEST(PadSticks, CircleRadiusIsFortyFivePercentOfTheShorterSide) {
  EXPECT_FLOAT_EQ(stickCircleRadius(100, 60), 27.0f);
  EXPECT_FLOAT_EQ(stickCircleRadius(40, 80), 18.0f);
  EXPECT_FLOAT_EQ(stickCircleRadius(-50, 50), 22.5f);
}

TEST(PadSettings, DeadZoneHeldToZeroToFifty) {
  const int32_t cases[][2] = {{-1, 0}, {0, 0}, {10, 10}, {50, 50}, {51, 50}, {1000, 50}};
  for (const auto& c : cases) EXPECT_EQ(clampStickDeadZone(c[0]), c[1]) << c[0];
}

TEST(PadChange, ShowsOnlyWhatMovesAWholePixel) {
  PadPixels pixels;
  pixels.triggerHeight[0] = pixels.triggerHeight[1] = 51;  // 5 pulls per pixel
  pixels.stickRadius[0] = pixels.stickRadius[1] = 20;
  PadReading rest;
  const PadPicture base = padPicture(rest, 10);
  struct Case {
    const char* what;
    PadReading reading;
    bool changed;
  };
  auto with = [](auto change) {
    PadReading r;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"the same reading", rest, false},
      {"a button", with([](PadReading& r) { r.buttons = 0x1000; }), true},
      {"trigger by less than half a pixel", with([](PadReading& r) { r.leftTrigger = 2; }), false},
      {"trigger by a pixel", with([](PadReading& r) { r.leftTrigger = 5; }), true},
      {"right trigger by a pixel", with([](PadReading& r) { r.rightTrigger = 5; }), true},
      {"jitter inside the dead zone", with([](PadReading& r) { r.leftX = 3000, r.leftY = -1200; }), false},
      // Just outside the dead zone: the key lights though the dot has not moved a pixel yet.
      {"stick just out of the dead zone", with([](PadReading& r) { r.rightX = 3400; }), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(padPictureChanged(base, padPicture(c.reading, 10), pixels), c.changed) << c.what;

  // Out of the dead zone, the dot must move by a rounded pixel.
  PadReading out;
  out.leftX = 20000;
  const PadPicture moved = padPicture(out, 10);
  out.leftX = 20100;  // 0.0034 of the radius: 0.07 pixels
  EXPECT_FALSE(padPictureChanged(moved, padPicture(out, 10), pixels));
  out.leftX = 21700;  // 1.1 pixels
  EXPECT_TRUE(padPictureChanged(moved, padPicture(out, 10), pixels));
  out.leftX = 20000;
  out.leftY = 1700;  // upward by about a pixel
  EXPECT_TRUE(padPictureChanged(moved, padPicture(out, 10), pixels));
  // A disconnect always shows.
  EXPECT_TRUE(padPictureChanged(base, PadPicture{}, pixels));
}

TEST(PadSlotsRule, FollowsTheLowestConnectedOrTheNamedSlot) {
  struct Case {
    bool connected[4];
    int32_t setting;
    int shown;
  };
  const Case cases[] = {
      {{false, false, false, false}, -1, -1}, {{false, true, true, false}, -1, 1}, {{true, true, true, true}, -1, 0},
      {{false, false, false, true}, -1, 3},   {{true, false, false, false}, 2, 2},  // a named slot, even empty
      {{false, true, false, false}, 1, 1},    {{true, true, false, false}, 7, 0},   // out of range: follows
      {{false, false, true, false}, -9, 2},
  };
  for (const Case& c : cases) {
    PadSlots slots;
    for (int s = 0; s < 4; ++s) slots.connected[s] = c.connected[s];
    EXPECT_EQ(shownPadSlot(slots, c.setting), c.shown) << c.setting;
  }
  EXPECT_EQ(padSlotSetting(-1), -1);
  EXPECT_EQ(padSlotSetting(3), 3);
  EXPECT_EQ(padSlotSetting(4), -1);
}

TEST(PadSlotsRule, EmptySlotsAreProbedAtMostOnceASecond) {
  PadSlots slots;
  EXPECT_EQ(slotsToRead(slots, -1, 5000), 0xFu);  // nothing known yet: every slot
  for (int s = 0; s < 4; ++s) noteSlotRead(slots, s, s == 2, 5000);
  // The pad in slot 2 every poll; the empty ones wait.
  EXPECT_EQ(slotsToRead(slots, -1, 5008), 0x4u);
  EXPECT_EQ(slotsToRead(slots, -1, 5999), 0x4u);
  EXPECT_EQ(slotsToRead(slots, -1, 6000), 0xFu);
  // A named empty slot, once a second; the other slots never.
  PadSlots named;
  EXPECT_EQ(slotsToRead(named, 1, 0), 0x2u);
  noteSlotRead(named, 1, false, 0);
  EXPECT_EQ(slotsToRead(named, 1, 999), 0x0u);
  EXPECT_EQ(slotsToRead(named, 1, 1000), 0x2u);
  // Across a wrap of the clock.
  PadSlots wrap;
  for (int s = 0; s < 4; ++s) noteSlotRead(wrap, s, false, INT32_MAX - 100);
  EXPECT_EQ(slotsToRead(wrap, -1, INT32_MIN + 100), 0x0u);
  EXPECT_EQ(slotsToRead(wrap, -1, INT32_MIN + 900), 0xFu);
}

namespace {

// Four scripted slots and a count of the reads of each.
struct FakePads {
  bool connected[4] = {};
  PadReading reading[4];
  int reads[4] = {};
};

bool readFake(void* context, int slot, PadReading& reading) {
  FakePads& pads = *static_cast<FakePads*>(context);
  ++pads.reads[slot];
  if (!pads.connected[slot]) return false;
  reading = pads.reading[slot];
  return true;
}

PadPixels somePixels() {
  PadPixels pixels;
  pixels.triggerHeight[0] = pixels.triggerHeight[1] = 60;
  pixels.stickRadius[0] = pixels.stickRadius[1] = 27;
  return pixels;
}

}  // namespace

TEST(PadPoll, UnchangedPacketDoesNothingAndJitterInsideTheDeadZoneShowsNothing) {
  FakePads pads;
  PadPoller poller;
  const PadPixels pixels = somePixels();
  pads.connected[0] = true;
  pads.reading[0].packet = 1;
  EXPECT_TRUE(pollPads(poller, -1, 10, pixels, 0, readFake, &pads));  // connected: shows
  EXPECT_TRUE(poller.published.connected);
  // Same packet, even with other values (a driver would not do that): nothing is decoded.
  pads.reading[0].buttons = 0x1000;
  EXPECT_FALSE(pollPads(poller, -1, 10, pixels, 8, readFake, &pads));
  pads.reading[0].packet = 2;
  EXPECT_TRUE(pollPads(poller, -1, 10, pixels, 16, readFake, &pads));
  EXPECT_EQ(codesOf(poller.published.held), (Codes{PadA}));
  // New packets whose values stay inside the dead zone change nothing.
  int changes = 0;
  for (int i = 0; i < 500; ++i) {
    pads.reading[0].packet = 3 + i;
    // Within a radius of 2828 of the centre; 10 % is 3277.
    pads.reading[0].leftX = static_cast<int16_t>((i * 7919) % 4000 - 2000);
    pads.reading[0].leftY = static_cast<int16_t>((i * 104729) % 4000 - 2000);
    pads.reading[0].rightX = static_cast<int16_t>(-pads.reading[0].leftY);
    changes += pollPads(poller, -1, 10, pixels, 24 + 8 * i, readFake, &pads);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(codesOf(poller.published.held), (Codes{PadA}));
  // A changed dead zone decodes the same packet again.
  EXPECT_TRUE(pollPads(poller, -1, 0, pixels, 5000, readFake, &pads));
  EXPECT_TRUE(poller.published.held & padCodeBit(PadLeftStick));
}

TEST(PadPoll, UnpluggingShowsEverythingLooseAndReplugPicksThePadUp) {
  FakePads pads;
  PadPoller poller;
  const PadPixels pixels = somePixels();
  pads.connected[1] = true;
  pads.reading[1].packet = 9;
  pads.reading[1].buttons = 0x1000;
  pads.reading[1].leftTrigger = 200;
  EXPECT_TRUE(pollPads(poller, -1, 10, pixels, 0, readFake, &pads));
  EXPECT_EQ(poller.shownSlot, 1);
  pads.connected[1] = false;
  EXPECT_TRUE(pollPads(poller, -1, 10, pixels, 8, readFake, &pads));
  EXPECT_EQ(poller.published, PadPicture{});
  EXPECT_FALSE(pollPads(poller, -1, 10, pixels, 16, readFake, &pads));  // still gone: nothing new
  // Plugged in again (with the same packet number, as a fresh pad may report): found at the
  // next probe, within a second.
  pads.connected[1] = true;
  bool found = false;
  int32_t now = 24;
  for (; now <= 1100 && !found; now += 8) found = pollPads(poller, -1, 10, pixels, now, readFake, &pads);
  EXPECT_TRUE(found);
  EXPECT_LE(now, 1016 + 8);
  EXPECT_EQ(codesOf(poller.published.held), (Codes{PadA, PadLeftTrigger}));
}

TEST(PadPoll, EmptySlotsAreReadOnceASecondWhileThePadIsReadEveryPoll) {
  FakePads pads;
  PadPoller poller;
  const PadPixels pixels = somePixels();
  pads.connected[2] = true;
  for (int32_t now = 0; now < 3000; now += 8) pollPads(poller, -1, 10, pixels, now, readFake, &pads);
  EXPECT_EQ(pads.reads[2], 375);
  for (int slot : {0, 1, 3}) EXPECT_EQ(pads.reads[slot], 3) << slot;
}

TEST(PadPoll, TheNextPadTakesOverAtOnceWhenTheShownOneGoes) {
  FakePads pads;
  PadPoller poller;
  const PadPixels pixels = somePixels();
  pads.connected[0] = pads.connected[3] = true;
  pads.reading[0].packet = 1;
  pads.reading[3].packet = 1;
  pads.reading[3].buttons = 0x2000;
  pollPads(poller, -1, 10, pixels, 0, readFake, &pads);
  EXPECT_EQ(poller.shownSlot, 0);
  EXPECT_EQ(poller.published.held, 0u);
  pads.connected[0] = false;
  EXPECT_TRUE(pollPads(poller, -1, 10, pixels, 8, readFake, &pads));
  EXPECT_EQ(poller.shownSlot, 3);
  EXPECT_EQ(codesOf(poller.published.held), (Codes{PadB}));
}

TEST(PadPoll, ANamedSlotShowsOnlyItsOwnPad) {
  FakePads pads;
  PadPoller poller;
  const PadPixels pixels = somePixels();
  pads.connected[0] = pads.connected[1] = true;
  pads.reading[0].buttons = 0x1000;
  pads.reading[1].buttons = 0x4000;
  EXPECT_TRUE(pollPads(poller, 1, 10, pixels, 0, readFake, &pads));
  EXPECT_EQ(codesOf(poller.published.held), (Codes{PadX}));
  EXPECT_EQ(pads.reads[0], 0);
  // Its pad unplugged, the named slot shows nothing, though slot 0 still has one.
  pads.connected[1] = false;
  EXPECT_TRUE(pollPads(poller, 1, 10, pixels, 8, readFake, &pads));
  EXPECT_FALSE(poller.published.connected);
  EXPECT_EQ(pads.reads[0], 0);
  // The setting changed to follow: slot 0's pad at once (its first probe is due).
  EXPECT_TRUE(pollPads(poller, -1, 10, pixels, 16, readFake, &pads));
  EXPECT_EQ(codesOf(poller.published.held), (Codes{PadA}));
}

TEST(PadPoll, EveryEightMillisecondsWhileInUseAndAtAPassPaceOnceLeftAlone) {
  FakePads pads;
  PadPoller poller;
  const PadPixels pixels = somePixels();
  // Nothing shown yet: no pad, nothing to hurry for.
  EXPECT_EQ(nextPollWaitMs(poller, 0), padRestPollIntervalMs);
  pads.connected[0] = true;
  pads.reading[0].packet = 1;
  ASSERT_TRUE(pollPads(poller, -1, 10, pixels, 100, readFake, &pads));
  EXPECT_EQ(nextPollWaitMs(poller, 100), padPollIntervalMs);
  // Jitter inside the dead zone is no use of the pad: the pace drops two seconds after the last change.
  for (int32_t now = 108; now < 2100; now += 8) {
    pads.reading[0].packet++;
    pads.reading[0].leftX = static_cast<int16_t>(now % 2000 - 1000);
    EXPECT_FALSE(pollPads(poller, -1, 10, pixels, now, readFake, &pads));
    EXPECT_EQ(nextPollWaitMs(poller, now), now - 100 < padRestAfterMs ? padPollIntervalMs : padRestPollIntervalMs)
        << now;
  }
  EXPECT_EQ(nextPollWaitMs(poller, 2100), padRestPollIntervalMs);
  // A press makes it quick again.
  pads.reading[0].packet++;
  pads.reading[0].buttons = 0x1000;
  ASSERT_TRUE(pollPads(poller, -1, 10, pixels, 2133, readFake, &pads));
  EXPECT_EQ(nextPollWaitMs(poller, 2133), padPollIntervalMs);
  // Across a wrap of the clock.
  pads.reading[0].packet++;
  pads.reading[0].buttons = 0;
  ASSERT_TRUE(pollPads(poller, -1, 10, pixels, INT32_MAX - 3, readFake, &pads));
  EXPECT_EQ(nextPollWaitMs(poller, INT32_MIN + 100), padPollIntervalMs);
  EXPECT_EQ(nextPollWaitMs(poller, INT32_MIN + 2100), padRestPollIntervalMs);
}
