// The pad in the input state and in the frame: trigger fills, stick marks, counts, the pause and whole changes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "input/pad_records.h"
#include "input/pause.h"
#include "input/press_counts.h"
#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/frame.h"
#include "render/frame_capture.h"

namespace {

// Both labels get the same text, so a test can look for a label without regard to Shift.
KeyDefinition padKey(uint16_t code, float x, float y, float w, float h, const wchar_t* label) {
  KeyDefinition key;
  key.keyCode = code;
  key.x = x, key.y = y, key.width = w, key.height = h;
  key.label = key.shiftedLabel = label;
  return key;
}

// The top byte is alpha, followed by red, green and blue. The first three are the colours expected
// with no settings file.
constexpr uint32_t looseFace = 0xFF646464, heldFace = 0xFFFFFFFF, black = 0xFF000000, red = 0xFFFF0000;

struct PadFrameFixture : ::testing::Test {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  RecordingCanvas recorder;
  InputSettings settings;
  int32_t clockMs = 5000;

  PadFrameFixture() {
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    setInt(store, L"pressedFontR", 255);  // held labels red
    layout.keys = {padKey(PadLeftTrigger, 10, 10, 40, 100, L"LT"), padKey(PadRightStick, 100, 10, 100, 60, L"%0%"),
                   padKey(PadA, 250, 10, 40, 40, L"A")};
    layout.keys[1].label = layout.keys[1].shiftedLabel = L"";
  }
  void show(const PadPicture& before, const PadPicture& after, std::optional<int32_t>* title = nullptr) {
    applyPadChange(input, settings, before, after, clockMs, title);
  }
  void compose() {
    recorder.calls.clear();
    drawInputFrame(recorder.canvas(), layout, store, input, false);
  }
  // The face rectangles of the key at x, as (top, bottom, colour), from the triangle lists.
  std::vector<std::tuple<float, float, uint32_t>> facesAt(float x) const {
    std::vector<std::tuple<float, float, uint32_t>> faces;
    for (const DrawCall& call : recorder.ofKind(DrawCall::Vertices)) {
      if (call.primitive != PrimitiveKind::TriangleList || call.vertices.size() % 6 != 0 ||
          call.primitiveCount != static_cast<int>(call.vertices.size() / 3))
        continue;
      for (size_t i = 0; i + 6 <= call.vertices.size(); i += 6)
        if (call.vertices[i].x == x) faces.emplace_back(call.vertices[i].y, call.vertices[i + 2].y, call.vertices[i].color);
    }
    return faces;
  }
};

// The threshold argument is the same 10 in every picture of these tests, so two pictures differ
// only by their readings.
PadPicture pulled(uint8_t left) {
  PadReading reading;
  reading.leftTrigger = left;
  return padPicture(reading, 10);
}

}  // namespace

TEST_F(PadFrameFixture, TriggerFillsFromTheBottomAndItsLabelTurnsAtThirty) {
  struct Case {
    uint8_t pull;
    std::vector<std::tuple<float, float, uint32_t>> faces;
    uint32_t label;
  };
  // The 100-pixel key from 10 to 110 fills its bottom 11.3725 (29 of 255), 11.7647 (30) and
  // 50.1961 (128) pixels.
  const float half = 59.8039f;
  const Case cases[] = {
      {0, {{10, 110, looseFace}}, black},
      {29, {{10, 98.6275f, looseFace}, {98.6275f, 110, heldFace}}, black},
      {30, {{10, 98.2353f, looseFace}, {98.2353f, 110, heldFace}}, red},
      {128, {{10, half, looseFace}, {half, 110, heldFace}}, red},
      {255, {{10, 110, heldFace}}, red},
  };
  PadPicture before = padPicture(PadReading{}, 10);
  show(PadPicture{}, before);
  for (const Case& c : cases) {
    const PadPicture after = pulled(c.pull);
    show(before, after);
    before = after;
    compose();
    const auto faces = facesAt(10);
    ASSERT_EQ(faces.size(), c.faces.size()) << int(c.pull);
    for (size_t i = 0; i < faces.size(); ++i) {
      EXPECT_NEAR(std::get<0>(faces[i]), std::get<0>(c.faces[i]), 1e-3) << int(c.pull);
      EXPECT_NEAR(std::get<1>(faces[i]), std::get<1>(c.faces[i]), 1e-3) << int(c.pull);
      EXPECT_EQ(std::get<2>(faces[i]), std::get<2>(c.faces[i])) << int(c.pull);
    }
    bool labelSeen = false;
    for (const DrawCall& call : recorder.ofKind(DrawCall::Label))
      if (call.text == L"LT") {
        labelSeen = true;
        EXPECT_EQ(call.color, c.label) << int(c.pull);
      }
    EXPECT_TRUE(labelSeen);
  }
}

TEST_F(PadFrameFixture, StickMarksComeAfterTheirFaceInTheLabelColourAndFollowTheStick) {
  PadReading reading;
  show(PadPicture{}, padPicture(reading, 10));
  compose();
  // Face (loose), then the circle and the dot at the centre in the loose label colour.
  const auto& calls = recorder.calls;
  // A strip of 17 points has 16 segments, which is how the circle is told from other line strips.
  size_t ring = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].primitive == PrimitiveKind::LineStrip && calls[i].vertices.size() == 17) ring = i;
  // Index 0 would mean either that no circle was found or that nothing was drawn before it, and
  // the face has to come first.
  ASSERT_GT(ring, 0u);
  EXPECT_FALSE(facesAt(100).empty());
  EXPECT_EQ(std::get<2>(facesAt(100)[0]), looseFace);
  EXPECT_EQ(calls[ring].vertices[0].color, black);
  // The dot has to be the very next call after the circle.
  const DrawCall& dot = calls[ring + 1];
  EXPECT_NEAR(dot.vertices[0].x, 150, 1e-3);  // radius 27 around (150, 40); the dot's rim point 0 lies below it
  // The dot's radius is a fifth of the circle's, 5.4, so this point lies at 45.4.
  EXPECT_NEAR(dot.vertices[0].y, 40 + 27 * 0.2f, 1e-3);
  // Pushed full right and up: lit, the dot on the circle up and right, the held label colour.
  reading.rightX = 32767;
  reading.rightY = 32767;
  const PadPicture pushed = padPicture(reading, 10);
  show(padPicture(PadReading{}, 10), pushed);
  // Composing refills the record, so the circle is searched for again and dot must not be used
  // from here on.
  compose();
  EXPECT_EQ(std::get<2>(facesAt(100)[0]), heldFace);
  for (size_t i = 0; i < recorder.calls.size(); ++i)
    if (recorder.calls[i].primitive == PrimitiveKind::LineStrip && recorder.calls[i].vertices.size() == 17) ring = i;
  const DrawCall& moved = recorder.calls[ring + 1];
  EXPECT_EQ(moved.vertices[0].color, red);
  // With both axes at full the position is held to the circle: each part is 0.7071 of the radius,
  // or 19.09, not 27. The dot's centre is therefore at (169.09, 20.91), and its lowest point at y
  // 26.31.
  EXPECT_NEAR(moved.vertices[0].x, 150 + 27 * 0.70710677f, 1e-2);
  EXPECT_NEAR(moved.vertices[0].y, 40 - 27 * 0.70710677f + 27 * 0.2f, 1e-2);
}

TEST_F(PadFrameFixture, RecordsHoldTheCodesAndOnlyPressesReachTheTitle) {
  settings.debug = true;
  PadReading reading;
  const PadPicture rest = padPicture(reading, 10);
  std::optional<int32_t> title;
  show(PadPicture{}, rest, &title);
  EXPECT_FALSE(title);
  struct Case {
    const char* what;
    void (*change)(PadReading&);
    std::optional<int32_t> title;
  };
  // Each case changes one control from rest, so whatever reaches the title can only come from that
  // control.
  const Case cases[] = {
      {"A", [](PadReading& r) { r.buttons = 0x1000; }, PadA},
      {"the right trigger past 30", [](PadReading& r) { r.rightTrigger = 40; }, PadRightTrigger},
      {"a stick", [](PadReading& r) { r.leftX = 30000; }, std::nullopt},
      {"a direction only", [](PadReading& r) { r.rightY = -20000; }, std::nullopt},
  };
  for (const Case& c : cases) {
    PadReading changed;
    c.change(changed);
    const PadPicture after = padPicture(changed, 10);
    show(rest, after, &title);
    EXPECT_EQ(title, c.title) << c.what;
    // Gathering the codes into a bit set makes the comparison independent of their order in the
    // snapshot.
    PadCodeSet held = 0;
    PressedCodes codes = snapshotPressedCodes(input);
    for (uint32_t i = 0; i < codes.count; ++i) held |= padCodeBit(codes.codes[i]);
    EXPECT_EQ(held, after.held) << c.what;
    // The release has to empty the title the press left behind, so title is passed again and not
    // reset by hand.
    show(after, rest, &title);
    EXPECT_FALSE(title) << c.what;
    EXPECT_EQ(snapshotPressedCodes(input).count, 0u) << c.what;
  }
  // Unplugged: every code loose, the levels at rest.
  PadReading busy;
  busy.buttons = 0xF000;
  busy.leftTrigger = 200;
  busy.rightX = -30000;
  show(rest, padPicture(busy, 10));
  // Buttons, a trigger and a stick are all in use here. The change to the empty picture has to let
  // go of every kind by itself, as no released picture comes before it.
  show(padPicture(busy, 10), PadPicture{});
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
  EXPECT_EQ(snapshotPadLevels(input), PadLevels{});
}

TEST_F(PadFrameFixture, AFrameOfTheSameLevelsIsTheSameFrame) {
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  EXPECT_TRUE(drawing.hasPadLevels);
  const LiveSettings live = readLiveSettings(store);
  auto capture = [&] { return captureFrameState(drawing, heldNow(input), input, live, {}, {}); };
  const FrameState rest = capture();
  show(PadPicture{}, pulled(10));
  const FrameState pulledSome = capture();
  EXPECT_NE(pulledSome, rest);  // below 30: no code, yet the fill shows
  EXPECT_EQ(capture(), pulledSome);
  // A layout without pad keys keeps its frames free of the pad's levels.
  KeyboardLayout keys;
  keys.keys = {padKey(65, 0, 0, 10, 10, L"A")};
  const LayoutDrawing plain = prepareLayoutDrawing(keys);
  EXPECT_FALSE(plain.hasPadLevels);
  EXPECT_EQ(captureFrameState(plain, heldNow(input), input, live, {}, {}).pad, PadLevels{});
}

TEST_F(PadFrameFixture, ButtonsAndTriggersCountAsPressesSticksAndDirectionsNever) {
  settings.keyCounts = true;
  const PadPicture rest = padPicture(PadReading{}, 10);
  show(PadPicture{}, rest);
  struct Case {
    const char* what;
    void (*change)(PadReading&);
    int32_t counted;  // the code whose count goes up, 0 for none
  };
  // The two trigger cases sit on either side of the limit: a pull of 30 counts, 29 does not.
  const Case cases[] = {
      {"A", [](PadReading& r) { r.buttons = 0x1000; }, PadA},
      {"D-pad left", [](PadReading& r) { r.buttons = 0x0004; }, PadDpadLeft},
      {"the left trigger at 30", [](PadReading& r) { r.leftTrigger = 30; }, PadLeftTrigger},
      {"the left trigger at 29", [](PadReading& r) { r.leftTrigger = 29; }, 0},
      {"a stick with its directions", [](PadReading& r) { r.rightX = 30000, r.rightY = 30000; }, 0},
  };
  for (const Case& c : cases) {
    PadReading changed;
    c.change(changed);
    // Counts add up over the cases, so each case compares with the values from just before it.
    const uint32_t totalBefore = input.counts.total;
    const uint32_t codeBefore = c.counted ? presses(input.counts, c.counted) : 0;
    show(rest, padPicture(changed, 10));
    show(padPicture(changed, 10), rest);  // released again: no second count
    EXPECT_EQ(input.counts.total - totalBefore, c.counted ? 1u : 0u) << c.what;
    if (c.counted) EXPECT_EQ(presses(input.counts, c.counted), codeBefore + 1) << c.what;
    // The clock does not move, so every press so far is still inside the window: after the third
    // case both numbers are 3.
    EXPECT_EQ(pressesInLastSecond(input.counts, clockMs), input.counts.total.load()) << c.what;
  }
}

TEST_F(PadFrameFixture, WhilePausedNothingOfThePadShowsOrCountsAndAfterItTheSticksShowAgain) {
  settings.keyCounts = true;
  settings.debug = true;
  const PadPicture rest = padPicture(PadReading{}, 10);
  show(PadPicture{}, rest);
  PadReading busy;
  busy.buttons = 0x1000;
  busy.leftTrigger = 200;
  busy.rightX = 30000;
  const PadPicture held = padPicture(busy, 10);
  show(rest, held);
  const uint32_t counted = input.counts.total;
  ASSERT_EQ(counted, 2u);  // A and the trigger
  setManualPause(input.pause, input, true);
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
  // Released and pressed again while paused: nothing lights, counts or reaches the title.
  std::optional<int32_t> title;
  show(held, rest, &title);
  show(rest, held, &title);
  EXPECT_FALSE(title);
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
  EXPECT_EQ(input.counts.total, counted);
  // The frame shows no fill and the dot at rest.
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  const LiveSettings live = readLiveSettings(store);
  EXPECT_EQ(captureFrameState(drawing, heldNow(input), input, live, {}, {}).pad, PadLevels{});
  // The pause ends with A and the trigger still held: they stay dark until pressed again,
  // the stick shows where it is, and nothing is counted again.
  setManualPause(input.pause, input, false);
  resumePadAfterPause(input, settings, held, clockMs);
  PadCodeSet lit = 0;
  PressedCodes codes = snapshotPressedCodes(input);
  for (uint32_t i = 0; i < codes.count; ++i) lit |= padCodeBit(codes.codes[i]);
  EXPECT_EQ(lit, padCodeBit(PadRightStick) | padCodeBit(1065));
  EXPECT_EQ(snapshotPadLevels(input).trigger[0], 200);
  EXPECT_GT(snapshotPadLevels(input).stick[1].x, 0.5f);
  EXPECT_EQ(input.counts.total, counted);
  // Levels changed during the pause are set again too: a trigger let go shows empty.
  setManualPause(input.pause, input, true);
  show(held, rest);
  setManualPause(input.pause, input, false);
  resumePadAfterPause(input, settings, rest, clockMs);
  EXPECT_EQ(snapshotPadLevels(input), PadLevels{});
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

TEST_F(PadFrameFixture, AFrameSeesAChangeWholeOrNotAtAll) {
  // Two buttons going down in one poll are two records. At the first one's request for a
  // frame another thread takes the render thread's snapshot: it has to wait for the whole
  // change and then holds both codes; it never sees the first alone.
  PadReading both;
  both.buttons = 0x3000;  // A and B
  const PadPicture rest = padPicture(PadReading{}, 10), pressed = padPicture(both, 10);
  show(PadPicture{}, rest);
  struct Probe {
    InputState* input;
    std::thread renderer;
    std::atomic<bool> taken{false};
    std::atomic<uint32_t> held{0};
    bool takenDuringChange = false;
  } probe{&input};
  input.wakeContext = &probe;
  input.wakeRenderer = [](void* context) {
    auto& p = *static_cast<Probe*>(context);
    if (p.renderer.joinable()) return;
    p.renderer = std::thread([&p] {
      p.held = snapshotPressedCodes(*p.input).count;
      p.taken = true;
    });
    // Ample time for the snapshot, had nothing held it up.
    for (int i = 0; i < 500 && !p.taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    p.takenDuringChange = p.taken;
  };
  show(rest, pressed);
  ASSERT_TRUE(probe.renderer.joinable());
  probe.renderer.join();
  input.wakeRenderer = nullptr;
  EXPECT_FALSE(probe.takenDuringChange);
  EXPECT_EQ(probe.held, 2u);
}

// "No controller" shows only while the program looks for a pad and none is connected: a
// picture drawn without a pad poller (the editor, kblint) never has it, and plugging a pad
// in takes it away with a frame even when the pad rests.
TEST_F(PadFrameFixture, NoControllerShowsWhileThePadIsWatchedAndNoneIsConnected) {
  layout.width = 400;
  layout.height = 200;
  auto badges = [&] {
    std::vector<std::wstring> found;
    for (const DrawCall& call : recorder.ofKind(DrawCall::Label))
      if (call.text == L"No controller" || call.text == L"Paused") found.push_back(call.text);
    return found;
  };
  compose();
  EXPECT_EQ(badges(), std::vector<std::wstring>{}) << "not watched";
  input.padWatched = true;
  compose();
  EXPECT_EQ(badges(), std::vector<std::wstring>{L"No controller"});
  input.redrawRequested = false;
  show(PadPicture{}, padPicture(PadReading{}, 10));  // plugged in, at rest
  EXPECT_TRUE(input.redrawRequested) << "the badge goes with a frame";
  compose();
  EXPECT_EQ(badges(), std::vector<std::wstring>{});
  show(padPicture(PadReading{}, 10), PadPicture{});  // unplugged
  input.pause.manual = true;
  compose();
  EXPECT_EQ(badges(), (std::vector<std::wstring>{L"Paused", L"No controller"}));
}
