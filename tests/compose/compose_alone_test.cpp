// A layout read by the parser and one FrameState drawn by composition, in a program built
// from the composition set alone: the picture needs no input state and no settings store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codes/input_codes.h"
#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/frame.h"

namespace {

// Five different values, so a face or label drawn in another's colour fails the comparisons below.
constexpr uint32_t background = 0xFF000064, looseFace = 0xFF646464, heldFace = 0xFFFFFFFF;
constexpr uint32_t looseLabel = 0xFF000000, heldLabel = 0xFF101010;

// Fills a FrameState by hand, with no input or settings behind it. The only key it can hold is 65,
// and perSecond goes into counters[0], the number the PressesPerSecond key has to show.
FrameState pictureWith(bool aHeld, bool shift, uint32_t perSecond) {
  FrameState frame;
  if (aHeld) frame.held.set(65);
  frame.shiftDown = shift;
  frame.counters[0] = perSecond;
  frame.colors.background = background;
  frame.colors.looseFace = looseFace;
  frame.colors.heldFace = heldFace;
  frame.colors.looseLabel = looseLabel;
  frame.colors.heldLabel = heldLabel;
  return frame;
}

TEST(ComposeAlone, ParsedLayoutAndFrameStateGiveTheirDrawCalls) {
  // Two keys side by side with left edges at 10 and 100, the x values expected of the first vertex
  // of each face.
  const std::string text =
      "width 200\nheight 60\nnKeysDefined 2\nKBVersion 3\ncategory Test\n"
      "key 65 10 10 40 40 a A 1 0\n"
      "key " + std::to_string(PressesPerSecond) + " 100 10 80 40 #/s #/s 0 1\n";
  std::unique_ptr<KeyboardLayout> layout = parseLayoutText(text, true);
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->keys.size(), 2u);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);

  // The second row holds the key without Shift and keeps the label a, the third adds Shift and
  // gets A. The counter key is held in no row, so its face stays loose throughout.
  struct Case {
    bool aHeld, shift;
    uint32_t perSecond;
    uint32_t aFace, aLabelColour;
    const wchar_t *aLabel, *counter;
  } cases[] = {
      {false, false, 0, looseFace, looseLabel, L"a", L"0/s"},
      {true, false, 7, heldFace, heldLabel, L"a", L"7/s"},
      {true, true, 12, heldFace, heldLabel, L"A", L"12/s"},
  };
  // A new recorder for each case starts its list empty, so the fixed call indexes hold.
  for (const Case& c : cases) {
    RecordingCanvas recorder;
    ASSERT_TRUE(composeFrame(recorder.canvas(), drawing, pictureWith(c.aHeld, c.shift, c.perSecond)));
    const std::vector<DrawCall>& calls = recorder.calls;
    // Must stop the test on failure, since calls[0] to calls[4] are read below.
    ASSERT_EQ(calls.size(), 5u) << c.counter;  // begin, both faces, two labels, present
    EXPECT_EQ(calls[0].kind, DrawCall::Begin);
    EXPECT_EQ(calls[0].color, background);
    ASSERT_EQ(calls[1].kind, DrawCall::Vertices);
    // 2 faces x 2 triangles x 3 vertices = 12, so vertex 6 is the first of the counter key's face.
    ASSERT_EQ(calls[1].vertices.size(), 12u);  // two faces of two triangles, one batch
    EXPECT_EQ(calls[1].vertices[0].color, c.aFace);
    EXPECT_EQ(calls[1].vertices[6].color, looseFace);
    EXPECT_EQ(calls[1].vertices[0].x, 10.0f);
    EXPECT_EQ(calls[1].vertices[6].x, 100.0f);
    ASSERT_EQ(calls[2].kind, DrawCall::Label);
    EXPECT_EQ(calls[2].text, c.aLabel);
    EXPECT_EQ(calls[2].color, c.aLabelColour);
    ASSERT_EQ(calls[3].kind, DrawCall::Label);
    EXPECT_EQ(calls[3].text, c.counter);
    EXPECT_TRUE(calls[3].smallFont);
    EXPECT_EQ(calls[4].kind, DrawCall::Present);
  }
}

}  // namespace
