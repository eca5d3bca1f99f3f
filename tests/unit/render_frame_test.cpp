// What a frame draws: every key in file order and colour, labels by Shift and Caps Lock,
// outlines, wheel counters, the indicator, and which keys go as one batch.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/frame.h"
#include "render/frame_capture.h"

namespace {

KeyDefinition makeKey(uint16_t code, float x, float y, float w, float h, const wchar_t* label,
                      const wchar_t* shifted = L"", bool caps = false) {
  KeyDefinition key;
  key.keyCode = code;
  key.x = x, key.y = y, key.width = w, key.height = h;
  key.label = label;
  key.shiftedLabel = shifted;
  key.capsInvertsShift = caps;
  return key;
}

struct FrameFixture : ::testing::Test {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  RecordingCanvas recorder;

  FrameFixture() { loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config"); }
  void compose(bool capsLock = false) {
    recorder.calls.clear();
    drawInputFrame(recorder.canvas(), layout, store, input, capsLock);
  }
  std::vector<std::wstring> labels() const {
    std::vector<std::wstring> texts;
    for (const DrawCall& call : recorder.ofKind(DrawCall::Label)) texts.push_back(call.text);
    return texts;
  }
};

// Default colours (ARGB) of the settings table.
constexpr uint32_t background = 0xFF000064, looseFace = 0xFF646464, heldFace = 0xFFFFFFFF, black = 0xFF000000;

}  // namespace

TEST_F(FrameFixture, DrawsEveryKeyInFileOrderBetweenClearAndPresent) {
  layout.keys = {makeKey(65, 10, 20, 30, 40, L"A"), makeKey(66, 25.9f, 20, 30.5f, 40, L"B")};
  layout.keys[1].useSmallFont = true;
  addPressedCode(input, 66);
  compose();

  const auto& calls = recorder.calls;
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, DrawCall::Begin);
  EXPECT_EQ(calls[0].color, background);
  // Face: two triangles over the corners (the strip's first and last), the loose colour.
  // The second key overlaps the first, so the first is drawn before it.
  EXPECT_EQ(calls[1].primitive, PrimitiveKind::TriangleList);
  EXPECT_EQ(calls[1].primitiveCount, 2);
  const float corners[6][2] = {{10, 20}, {40, 20}, {40, 60}, {40, 60}, {10, 60}, {10, 20}};
  ASSERT_EQ(calls[1].vertices.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const ScreenVertex& v = calls[1].vertices[i];
    EXPECT_EQ(v.x, corners[i][0]);
    EXPECT_EQ(v.y, corners[i][1]);
    EXPECT_EQ(v.z, 1.0f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.color, looseFace);
  }
  EXPECT_EQ(calls[2].text, L"A");
  EXPECT_EQ(calls[2].color, black);
  EXPECT_FALSE(calls[2].smallFont);
  // The later key is held and drawn over the first, its rectangle truncated.
  EXPECT_EQ(calls[3].vertices[0].color, heldFace);
  EXPECT_EQ(calls[4].text, L"B");
  EXPECT_TRUE(calls[4].smallFont);
  EXPECT_EQ(calls[4].rect.left, 25);
  EXPECT_EQ(calls[4].rect.right, 56);  // 56.4
  EXPECT_EQ(calls[4].rect.bottom, 60);
  EXPECT_EQ(calls[5].kind, DrawCall::Present);
}

TEST_F(FrameFixture, ColoursComeFromTheLowEightBitsOfEachSetting) {
  layout.keys = {makeKey(65, 0, 0, 10, 10, L"A")};
  setInt(store, L"looseR", 300);
  setInt(store, L"looseG", -1);
  setString(store, L"looseB", L"blue");
  compose();
  EXPECT_EQ(recorder.ofKind(DrawCall::Vertices)[0].vertices[0].color, 0xFF2CFF00u);

  setInt(store, L"backR", 7);  // read anew every frame
  compose();
  EXPECT_EQ(recorder.calls[0].color, 0xFF070064u);
}

TEST_F(FrameFixture, SpeedIndicatorKeyAndEmptyLabelsDrawNoLabel) {
  layout.keys = {makeKey(MouseSpeedIndicator, 0, 0, 40, 40, L"ignored"), makeKey(65, 0, 0, 10, 10, L"")};
  setInt(store, L"outline", 1);
  compose();
  const auto shapes = recorder.ofKind(DrawCall::Vertices);
  ASSERT_EQ(shapes.size(), 4u);  // ring, centre dot, then the face and outline of the second key
  EXPECT_EQ(shapes[0].vertices.size(), 17u);
  EXPECT_EQ(shapes[1].vertices.size(), 48u);
  EXPECT_EQ(shapes[2].primitive, PrimitiveKind::TriangleList);
  EXPECT_EQ(shapes[3].primitive, PrimitiveKind::LineStrip);
  EXPECT_TRUE(recorder.ofKind(DrawCall::Label).empty());
}

TEST_F(FrameFixture, OutlinesFollowTheirOwnSwitchPerState) {
  layout.keys = {makeKey(65, 1, 2, 3, 4, L"A"), makeKey(66, 1, 2, 3, 4, L"B")};
  addPressedCode(input, 66);
  setInt(store, L"outline", 1);
  compose();
  auto shapes = recorder.ofKind(DrawCall::Vertices);
  ASSERT_EQ(shapes.size(), 3u);  // the held key loses its outline
  EXPECT_EQ(shapes[1].primitive, PrimitiveKind::LineStrip);
  EXPECT_EQ(shapes[1].primitiveCount, 4);
  EXPECT_EQ(shapes[1].vertices[1].y, 6.0f);  // (left, top), (left, bottom), ...
  EXPECT_EQ(shapes[1].vertices[0].color, 0xFF00FF00u);

  setInt(store, L"outline", 0);
  setInt(store, L"outlinePressed", 1);
  setInt(store, L"outlinePressedR", 9);
  compose();
  shapes = recorder.ofKind(DrawCall::Vertices);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[2].primitive, PrimitiveKind::LineStrip);
  EXPECT_EQ(shapes[2].vertices[0].color, 0xFF09FF00u);
}

TEST(ShiftedLabel, ShiftTurnedAroundByCapsLockForCapsKeys) {
  struct Case { bool capsKey, shift, capsLock, shifted; };
  const Case cases[] = {
      {false, false, false, false}, {false, true, false, true}, {false, false, true, false},
      {false, true, true, true},    {true, false, false, false}, {true, true, false, true},
      {true, false, true, true},    {true, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(useShiftedLabel(c.capsKey, c.shift, c.capsLock), c.shifted) << c.capsKey << c.shift << c.capsLock;
}

TEST_F(FrameFixture, LabelsFollowAHeldShiftAndCapsLock) {
  layout.keys = {makeKey(65, 0, 0, 10, 10, L"a", L"A", true), makeKey(49, 0, 0, 10, 10, L"1", L"!")};
  compose(true);
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"A", L"1"}));
  addPressedCode(input, rightShiftKey);  // a Shift the layout does not show
  compose(true);
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"a", L"!"}));
}

// A frame shows a Shift pressed and released since the last one as a lit key, as any key,
// but shifts the labels only for a Shift that is still held.
TEST(FrameCapture, ShiftShiftsTheLabelsOnlyWhileHeld) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, bool>> events;  // code, down
    bool litShift, shifted;
  } cases[] = {
      {"held", {{leftShiftKey, true}}, true, true},
      {"pressed and released since the last frame", {{leftShiftKey, true}, {leftShiftKey, false}}, true, false},
      {"the other Shift held", {{rightShiftKey, true}}, false, true},
      {"the other pressed and released", {{rightShiftKey, true}, {rightShiftKey, false}}, false, false},
      {"one released, the other held",
       {{leftShiftKey, true}, {rightShiftKey, true}, {leftShiftKey, false}}, true, true},
  };
  KeyboardLayout layout;
  layout.keys = {makeKey(leftShiftKey, 0, 0, 10, 10, L"s", L"S"), makeKey(65, 10, 0, 10, 10, L"a", L"A")};
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  for (const Case& c : cases) {
    InputState input;
    takeFrameHeld(input);  // the previous frame
    for (const auto& [code, down] : c.events) {
      if (down) addPressedCode(input, code);
      else removePressedCode(input, code);
    }
    const FrameState frame = captureFrameState(drawing, takeFrameHeld(input), input, LiveSettings{}, {}, {});
    EXPECT_EQ(frame.held.test(leftShiftKey), c.litShift) << c.what;
    EXPECT_EQ(frame.shiftDown, c.shifted) << c.what;
    RecordingCanvas recorder;
    composeFrame(recorder.canvas(), drawing, frame);
    const std::vector<DrawCall> labels = recorder.ofKind(DrawCall::Label);
    ASSERT_EQ(labels.size(), 2u) << c.what;
    EXPECT_EQ(labels[1].text, c.shifted ? L"A" : L"a") << c.what;
  }
}

TEST_F(FrameFixture, HeldWheelKeysShowTheirCountWhenAsked) {
  layout.keys = {makeKey(WheelUp, 0, 0, 10, 10, L"up"), makeKey(WheelDown, 0, 0, 10, 10, L"down")};
  for (int i = 0; i < 3; ++i) recordWheelNotch(input, wheelDirection(WheelUp), 100);
  setInt(store, L"pressedFontG", 200);
  compose();
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"up", L"down"}));  // "scrollCounter" off

  setInt(store, L"scrollCounter", 1);
  compose();
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"3", L"down"}));  // the loose key keeps its label
  EXPECT_EQ(recorder.ofKind(DrawCall::Label)[0].color, 0xFF00C800u);

  input.wheelCount[0] = 4294967295u;
  compose();
  EXPECT_EQ(labels()[0], L"4294967295");

  expireWheelCodes(input, 101);
  compose();
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"up", L"down"}));
}

namespace {

// The kinds of the calls, as one letter each: B begin, V vertices, L label, P present.
std::string callKinds(const std::vector<DrawCall>& calls) {
  std::string kinds;
  for (const DrawCall& call : calls) kinds += "BVLP"[call.kind];
  return kinds;
}

}  // namespace

TEST_F(FrameFixture, KeysClearOfEachOtherAreDrawnAsOneBatch) {
  // Three keys in a row with gaps, outlines on (the held one has none): one list of
  // faces, the labels in file order, then the outlines.
  layout.keys = {makeKey(65, 0, 0, 10, 10, L"A"), makeKey(66, 20, 0, 10, 10, L"B"), makeKey(67, 40, 0, 10, 10, L"C")};
  setInt(store, L"outline", 1);
  addPressedCode(input, 66);
  compose();
  EXPECT_EQ(callKinds(recorder.calls), "BVLLLVVP");
  const DrawCall& faces = recorder.calls[1];
  EXPECT_EQ(faces.primitive, PrimitiveKind::TriangleList);
  EXPECT_EQ(faces.primitiveCount, 6);
  ASSERT_EQ(faces.vertices.size(), 18u);
  EXPECT_EQ(faces.vertices[0].color, looseFace);
  EXPECT_EQ(faces.vertices[6].color, heldFace);
  EXPECT_EQ(faces.vertices[6].x, 20.0f);
  EXPECT_EQ(faces.vertices[13].x, 50.0f);  // the third key's right edge
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  EXPECT_EQ(recorder.calls[5].vertices[0].x, 0.0f);  // outlines in file order
  EXPECT_EQ(recorder.calls[6].vertices[0].x, 40.0f);
}

TEST_F(FrameFixture, AKeyOverAnEarlierOneCoversItsLabel) {
  // The third key lies over the first: the first two are drawn, faces then labels, before
  // it, so its face covers the first key's label; the fourth starts the next batch.
  layout.keys = {makeKey(65, 0, 0, 40, 20, L"A"), makeKey(66, 60, 0, 10, 10, L"B"),
                 makeKey(67, 20, 5, 10, 10, L"C"), makeKey(68, 100, 0, 10, 10, L"D")};
  compose();
  EXPECT_EQ(callKinds(recorder.calls), "BVLLVLLP");
  EXPECT_EQ(recorder.calls[1].primitiveCount, 4);  // A and B
  EXPECT_EQ(recorder.calls[4].primitiveCount, 4);  // C and D
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
}

TEST_F(FrameFixture, KeysThatTouchOverlapOnlyThroughTheirOutlines) {
  // Faces and labels of touching keys share no pixel; a one-pixel outline on the right
  // edge of the first lands on the first column of the second, which must then still be
  // drawn after it. A label rectangle truncated outwards (the fifth key starts at 50.5,
  // its text at 50) reaches the key before it.
  layout.keys = {makeKey(65, 0, 0, 10, 10, L"A"), makeKey(66, 10, 0, 10, 10, L"B"),
                 makeKey(67, 0, 11, 10, 10, L"C"), makeKey(68, 40, 40, 10.25f, 10, L"D"),
                 makeKey(69, 50.5f, 40, 10, 10, L"E")};
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  EXPECT_EQ(drawing.overlapsEarlier, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(drawing.overlapsEarlierWithOutlines, (std::vector<bool>{false, true, true, false, true}));

  setInt(store, L"outline", 1);
  layout.keys.resize(2);
  compose();
  EXPECT_EQ(callKinds(recorder.calls), "BVLVVLVP");  // A's outline before B's face
  setInt(store, L"outline", 0);
  compose();
  EXPECT_EQ(callKinds(recorder.calls), "BVLLP");
}

TEST_F(FrameFixture, TheSpeedIndicatorIsClearOnlyOfKeysOutsideItsRing) {
  // Ring of radius 20 around (20, 20); its outer dot reaches 24 from the centre.
  layout.keys = {makeKey(65, 50, 0, 10, 10, L"A"), makeKey(MouseSpeedIndicator, 0, 0, 40, 10, L""),
                 makeKey(66, 0, 43, 10, 10, L"B"), makeKey(67, 100, 0, 10, 10, L"C")};
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  EXPECT_EQ(drawing.overlapsEarlier, (std::vector<bool>{false, false, true, false}));
  compose();
  // A is batched, the indicator drawn at once (ring, dot), B flushes A first.
  EXPECT_EQ(callKinds(recorder.calls), "BVVVLVLLP");
}

TEST_F(FrameFixture, ManyHeldWheelKeysKeepTheirCounters) {
  setInt(store, L"scrollCounter", 1);
  for (int i = 0; i < 6; ++i) layout.keys.push_back(makeKey(WheelUp + i % 4, 20.0f * i, 0, 10, 10, L"w"));
  for (int d = 0; d < 4; ++d)
    for (int n = 0; n <= d; ++n) recordWheelNotch(input, d, 1000);
  compose();
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"1", L"2"}));
}