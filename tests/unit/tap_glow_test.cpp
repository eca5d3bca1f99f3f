// Taps kept lit and released keys fading: the timing on an injected clock, and the render
// pass that draws them: what lights, what blends, which passes owe a frame, and that such
// keys are not held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_store.h"
#include "config/optional_settings.h"
#include "input/input_record.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/render_loop.h"
#include "render/tap_glow.h"
#include "recording_canvas.h"

namespace {

// What a capture shows of one code.
enum class Look { Held, Kept, Fading, Loose };

Look lookOf(const CodeSet& held, const TapGlowFrame& frame, int32_t code, uint8_t* share = nullptr) {
  if (held.test(static_cast<size_t>(code))) return Look::Held;
  if (frame.kept.test(static_cast<size_t>(code))) return Look::Kept;
  for (const FadingCode& f : frame.fading)
    if (f.code == code) {
      if (share) *share = f.heldShare;
      return Look::Fading;
    }
  return Look::Loose;
}

const char* name(Look look) {
  switch (look) {
    case Look::Held: return "held";
    case Look::Kept: return "kept";
    case Look::Fading: return "fading";
    default: return "loose";
  }
}

constexpr int32_t keyA = 65;

}  // namespace

TEST(TapGlow, WhatEachCaptureShowsOfAPressAndItsRelease) {
  struct Step {
    int32_t atMs;
    bool held;
    bool paused;
    Look expected;
  };
  struct Case {
    const char* name;
    TapTiming timing;
    int32_t code;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"no keep, no fade: loose at the release, as always", {0, 0}, keyA,
       {{0, true, false, Look::Held}, {33, false, false, Look::Loose}}},
      {"kept from the press, not from the release", {100, 0}, keyA,
       {{0, true, false, Look::Held}, {10, false, false, Look::Kept}, {99, false, false, Look::Kept},
        {100, false, false, Look::Loose}}},
      {"a hold longer than the keep fades from its release", {100, 150}, keyA,
       {{0, true, false, Look::Held}, {500, true, false, Look::Held}, {533, false, false, Look::Fading},
        {682, false, false, Look::Fading}, {683, false, false, Look::Loose}}},
      {"a tap is kept, then fades", {100, 100}, keyA,
       {{0, true, false, Look::Held}, {5, false, false, Look::Kept}, {99, false, false, Look::Kept},
        {100, false, false, Look::Fading}, {199, false, false, Look::Fading}, {200, false, false, Look::Loose}}},
      {"pressed again while fading: held at once, then a fresh fade", {0, 300}, keyA,
       {{0, true, false, Look::Held}, {33, false, false, Look::Fading}, {66, true, false, Look::Held},
        {99, false, false, Look::Fading}, {398, false, false, Look::Fading}, {399, false, false, Look::Loose}}},
      {"the first paused capture has nothing kept, and nothing comes back after", {250, 250}, keyA,
       {{0, true, false, Look::Held}, {33, false, false, Look::Kept}, {66, false, true, Look::Loose},
        {99, false, false, Look::Loose}}},
      {"wheel directions keep their own hold", {250, 250}, WheelUp,
       {{0, true, false, Look::Held}, {33, false, false, Look::Loose}}},
      {"a trigger shows its pull", {250, 250}, PadLeftTrigger,
       {{0, true, false, Look::Held}, {33, false, false, Look::Loose}}},
      {"a mouse button is kept", {250, 0}, MouseLeft,
       {{0, true, false, Look::Held}, {33, false, false, Look::Kept}}},
      {"a pad button is kept", {250, 0}, PadA, {{0, true, false, Look::Held}, {33, false, false, Look::Kept}}},
      {"a stick direction fades", {0, 250}, PadLeftStickUp,
       {{0, true, false, Look::Held}, {33, false, false, Look::Fading}}},
      {"across a wrap of the clock", {100, 0}, keyA,
       {{INT32_MAX - 9, true, false, Look::Held}, {INT32_MIN + 40, false, false, Look::Kept},
        {INT32_MIN + 90, false, false, Look::Loose}}},
  };
  for (const Case& c : cases) {
    TapGlow glow;
    int previousShare = 256;
    for (const Step& step : c.steps) {
      CodeSet held;
      if (step.held) held.set(static_cast<size_t>(c.code));
      const TapGlowFrame frame = updateTapGlow(glow, c.timing, held, step.paused, step.atMs);
      uint8_t share = 0;
      const Look look = lookOf(held, frame, c.code, &share);
      EXPECT_EQ(look, step.expected) << c.name << " at " << step.atMs << ": " << name(look);
      if (look == Look::Fading) {
        EXPECT_GT(share, 0) << c.name;
        if (previousShare <= 255) EXPECT_LT(share, previousShare) << c.name << " at " << step.atMs;
        previousShare = share;
      } else {
        previousShare = 256;
      }
    }
  }
}

TEST(TapGlow, OwesAFrameWhenAKeepEndsAndWhileFadingAndNeverOtherwise) {
  TapGlow glow;
  const TapTiming timing{100, 60};
  CodeSet held;
  EXPECT_FALSE(tapGlowOwesFrame(glow, timing, 0));  // nothing ever pressed
  held.set(keyA);
  updateTapGlow(glow, timing, held, false, 0);
  EXPECT_FALSE(tapGlowOwesFrame(glow, timing, 50));  // held: its release asks for the frame
  updateTapGlow(glow, timing, CodeSet{}, false, 10);
  EXPECT_FALSE(tapGlowOwesFrame(glow, timing, 99));  // kept, and nothing changes before the keep ends
  EXPECT_TRUE(tapGlowOwesFrame(glow, timing, 100));
  updateTapGlow(glow, timing, CodeSet{}, false, 100);
  EXPECT_TRUE(tapGlowOwesFrame(glow, timing, 133));  // fading: every pass
  updateTapGlow(glow, timing, CodeSet{}, false, 133);
  EXPECT_TRUE(tapGlowOwesFrame(glow, timing, 166));
  const TapGlowFrame last = updateTapGlow(glow, timing, CodeSet{}, false, 166);
  EXPECT_TRUE(last.fading.empty());
  EXPECT_FALSE(tapGlowOwesFrame(glow, timing, 199));  // loose now: the glow is over
  EXPECT_FALSE(tapGlowOwesFrame(glow, timing, 100000));
}

TEST(TapGlow, BlendsGoChannelByChannelFromLooseToHeld) {
  const uint32_t loose = 0xFF646464, held = 0xFFFFFFFF;
  EXPECT_EQ(blendColor(loose, held, 255), held);
  EXPECT_EQ(blendColor(loose, held, 0), loose);
  EXPECT_EQ(blendColor(0xFF000000, 0xFF00FF00, 128), 0xFF008000u);
  EXPECT_EQ(blendColor(0xFFFF0000, 0xFF0000FF, 51), 0xFFCC0033u);  // one channel falls, one rises
}

namespace {

// A layout of A and left Shift, a render pass every 33 ms on an injected clock, and what
// each presented frame drew.
struct GlowRig : ::testing::Test {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  InputSettings settings;
  RenderLoopState loop;
  RenderPlatform platform;
  RecordingCanvas canvas;
  int32_t clockMs = 0;

  GlowRig() {
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    layout.width = 120;
    layout.height = 50;
    KeyDefinition a;
    a.keyCode = keyA;
    a.x = 0, a.y = 0, a.width = 40, a.height = 40;
    a.label = L"a";
    a.shiftedLabel = L"A";
    KeyDefinition shift = a;
    shift.keyCode = leftShiftKey;
    shift.x = 50;
    shift.label = shift.shiftedLabel = L"Shift";
    layout.keys = {a, shift};
    platform.context = this;
    platform.canvas = canvas.canvas();
    platform.readEnvironment = [](void*) {
      FrameEnvironment e;
      e.clientWidth = 120;
      e.clientHeight = 50;
      return e;
    };
    platform.keyIsDown = [](int32_t) { return false; };
    input.firstFrameDrawn = true;
    settings = readInputSettings(store);
  }
  void key(InputAction action, int32_t code) { applyInputRecord(input, settings, keyRecord(action, code), clockMs); }
  // One pass at the clock; the frame it presented, if any.
  struct Shown {
    bool presented = false;
    uint32_t faceA = 0, faceShift = 0;
    std::wstring labelA;
  };
  Shown pass() {
    canvas.calls.clear();
    runRenderPass(loop, input, store, layout, clockMs, platform);
    Shown shown;
    for (const DrawCall& call : canvas.calls) {
      if (call.kind == DrawCall::Present) shown.presented = true;
      if (call.kind == DrawCall::Vertices && call.primitive == PrimitiveKind::TriangleList && call.vertices.size() >= 12) {
        shown.faceA = call.vertices[0].color;
        shown.faceShift = call.vertices[6].color;
      }
      if (call.kind == DrawCall::Label && call.rect.left == 0) shown.labelA = call.text;
    }
    return shown;
  }
};

constexpr uint32_t heldFace = 0xFFFFFFFF, looseFace = 0xFF646464;  // the default colours

}  // namespace

// A 5 ms tap with "keepTapsLit" 100 and "fadeOut" 150: lit at least the keep and at most
// the keep plus two passes, one frame when the keep ends, one per pass while fading through
// colours between held and loose, loose within the fade plus a pass, then no frames at all.
TEST_F(GlowRig, AQuickTapIsKeptThenFadesThenTheWindowIdles) {
  writeOptionalInt(store, keepTapsLitSetting, 100);
  writeOptionalInt(store, fadeOutSetting, 150);
  clockMs = 0;
  pass();  // settles the first frame
  const int32_t pressAt = 10;
  clockMs = pressAt;
  key(InputAction::Down, keyA);
  clockMs = 15;
  key(InputAction::Up, keyA);
  // The picture stays as the last presented frame left it: lit from the tap's frame until
  // the first frame that is not lit, fading from then until the first loose one.
  int32_t firstLit = -1, fadeStart = -1, firstLoose = -1;
  uint32_t previousGreen = 256;
  std::vector<int32_t> presentedAt;
  for (clockMs = 33; clockMs <= 33 * 30; clockMs += 33) {
    const Shown shown = pass();
    if (!shown.presented) continue;
    presentedAt.push_back(clockMs);
    if (shown.faceA == heldFace) {
      if (firstLit < 0) firstLit = clockMs;
      EXPECT_LT(fadeStart, 0) << "lit again at " << clockMs;
    } else if (shown.faceA == looseFace) {
      if (firstLoose < 0) firstLoose = clockMs;
    } else {
      const uint32_t green = shown.faceA >> 8 & 0xFF;
      EXPECT_GT(green, 0x64u) << clockMs;
      EXPECT_LT(green, 0xFFu) << clockMs;
      EXPECT_LT(green, previousGreen) << "a fade only ever moves toward loose, at " << clockMs;
      previousGreen = green;
      if (fadeStart < 0) fadeStart = clockMs;
    }
  }
  ASSERT_EQ(firstLit, 33) << "the tap shows at the next pass";
  ASSERT_GT(fadeStart, 0);
  ASSERT_GT(firstLoose, fadeStart);
  EXPECT_GE(fadeStart - pressAt, 100) << "lit for at least the keep";
  EXPECT_LE(fadeStart - pressAt, 100 + 2 * 33) << "lit no longer than the keep plus two passes";
  EXPECT_LE(firstLoose - fadeStart, 150 + 33) << "loose within the fade plus a pass";
  EXPECT_GE(firstLoose - fadeStart, 150 - 33) << "the fade takes its time";
  // The tap's frame and its release's, then nothing until the keep ends, then one frame a
  // pass until loose, then nothing.
  std::vector<int32_t> expected = {33, 66};
  for (int32_t at = fadeStart; at <= firstLoose; at += 33) expected.push_back(at);
  EXPECT_EQ(presentedAt, expected);
}

TEST_F(GlowRig, WithoutTheSettingsATapShowsForOneFrameAsItAlwaysHas) {
  clockMs = 0;
  pass();
  clockMs = 10;
  key(InputAction::Down, keyA);
  key(InputAction::Up, keyA);
  std::vector<uint32_t> faces;
  for (clockMs = 33; clockMs <= 33 * 15; clockMs += 33) {
    const Shown shown = pass();
    if (shown.presented) faces.push_back(shown.faceA);
  }
  EXPECT_EQ(faces, (std::vector<uint32_t>{heldFace, looseFace}));
}

// Kept Shift lights its key but shifts no label; a kept key pressed again is held at once;
// pausing drops everything kept.
TEST_F(GlowRig, KeptKeysAreNotHeld) {
  writeOptionalInt(store, keepTapsLitSetting, 250);
  clockMs = 0;
  pass();
  key(InputAction::Down, leftShiftKey);
  key(InputAction::Down, keyA);
  clockMs = 33;
  Shown shown = pass();
  EXPECT_EQ(shown.labelA, L"A");  // held Shift shifts
  key(InputAction::Up, leftShiftKey);
  key(InputAction::Up, keyA);
  clockMs = 66;
  shown = pass();
  EXPECT_TRUE(shown.presented);
  EXPECT_EQ(shown.faceShift, heldFace) << "kept lit";
  EXPECT_EQ(shown.labelA, L"a") << "a kept Shift shifts nothing";
  EXPECT_EQ(presses(input.counts, leftShiftKey), presses(input.counts, keyA));

  setManualPause(input.pause, input, true);
  requestFrame(input);
  clockMs = 99;
  shown = pass();
  EXPECT_TRUE(shown.presented);
  EXPECT_EQ(shown.faceA, looseFace) << "the first paused frame keeps nothing";
  EXPECT_EQ(shown.faceShift, looseFace);
  setManualPause(input.pause, input, false);
  requestFrame(input);
  clockMs = 132;
  shown = pass();
  EXPECT_EQ(shown.faceShift, looseFace) << "and nothing comes back after the pause";
}
