// Drawing at the monitor's scale: the numbers, including the 96 DPI case that must not move.
#include "render/display_scale.h"

#include <gtest/gtest.h>

#include <climits>

#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/dpi_canvas.h"
#include "ui/window_rules.h"

namespace {

// The result is value * dpi / 96, rounded to the nearest whole number with halves moving away from
// zero, so a length and its negative scale to the same size: 11 at 144 DPI is 16.5 and gives 17,
// -11 gives -17.
TEST(DisplayScale, ScalesAndRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t value, dpi, scaled;
  } cases[] = {
      {24, 96, 24},    {24, 144, 36},    {20, 120, 25},  {-24, 144, -36}, {0, 144, 0},
      {11, 144, 17},   // 16.5 up
      {-11, 144, -17},  // -16.5 away from zero
      {1, 144, 2},     {46, 120, 58},    // 57.5 up
      {24, 0, 24},     // a failed DPI query: 96
      {24, -5, 24},    {24, 100000, 24},  // no monitor has it
      {INT_MAX, 192, INT_MAX}, {INT_MIN, 192, INT_MIN},  // held to 32 bits
      {INT_MAX, 96, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(scaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
  EXPECT_FLOAT_EQ(dpiScale(144), 1.5f);
  EXPECT_FLOAT_EQ(dpiScale(96), 1.0f);
  EXPECT_FLOAT_EQ(dpiScale(0), 1.0f);
}

// In a Windows font description a width of 0 leaves the width to the system and a negative height
// asks for character height rather than cell height, so scaling must keep both the zero and the
// sign.
TEST(DisplayScale, FontSizesScaleWithNameWidthZeroAndSignsKept) {
  FontSettings font{L"Arial", 0, -24};
  FontSettings scaled = fontSettingsForDpi(font, 144);
  EXPECT_EQ(scaled.name, L"Arial");
  EXPECT_EQ(scaled.width, 0);
  EXPECT_EQ(scaled.height, -36);
  FontSettings narrow = fontSettingsForDpi(FontSettings{L"Tahoma", 10, 20}, 120);
  EXPECT_EQ(narrow.width, 13);  // 12.5 up
  EXPECT_EQ(narrow.height, 25);
  FontSettings same = fontSettingsForDpi(FontSettings{L"Arial", 7, 24}, 96);
  EXPECT_EQ(same.width, 7);
  EXPECT_EQ(same.height, 24);
}

// Each edge is rounded on its own instead of deriving right and bottom from a rounded size, so
// labels that share an edge still share it after scaling.
TEST(DisplayScale, LabelRectanglesScaleEdgeByEdge) {
  LabelRect scaled = scaleLabelRect({11, 71, 57, 117}, 1.5f);
  EXPECT_EQ(scaled.left, 17);  // 16.5
  EXPECT_EQ(scaled.top, 107);  // 106.5
  EXPECT_EQ(scaled.right, 86);  // 85.5
  EXPECT_EQ(scaled.bottom, 176);  // 175.5
  LabelRect same = scaleLabelRect({-3, 4, 2000000000, 9}, 1.0f);
  EXPECT_EQ(same.left, -3);
  EXPECT_EQ(same.right, 2000000000);
}

// Positions are multiplied in place about (0, 0), while colour, z and rhw stay as they were. The
// factors and inputs have exact binary values, so plain equality is enough.
TEST(DisplayScale, VertexPositionsGrowAboutTheCornerAndKeepTheRest) {
  ScreenVertex v[3] = {screenVertex(10, 20, 0xFF112233u), screenVertex(-4, 0, 1u), screenVertex(0.5f, 7, 2u)};
  scaleVertexPositions(v, 2, 1.5f);  // the third is past the count: left alone
  EXPECT_EQ(v[0].x, 15.0f);
  EXPECT_EQ(v[0].y, 30.0f);
  EXPECT_EQ(v[0].color, 0xFF112233u);
  EXPECT_EQ(v[0].z, 1.0f);
  EXPECT_EQ(v[0].rhw, 1.0f);
  EXPECT_EQ(v[1].x, -6.0f);
  EXPECT_EQ(v[1].y, 0.0f);
  EXPECT_EQ(v[2].x, 0.5f);
  EXPECT_EQ(v[2].y, 7.0f);
  // The array still holds the result of the first call, so v[0].x is expected at 15 and not at 10.
  scaleVertexPositions(v, 3, 1.0f);  // 96 DPI: nothing moves
  EXPECT_EQ(v[0].x, 15.0f);
  EXPECT_EQ(v[2].x, 0.5f);
}

// The canvas in front of another: what reaches the inner canvas at each scale, the caller's
// vertices left as they were, and a scale changed between two calls taken at the next.
TEST(DpiCanvas, HandsTheInnerCanvasShapesAndLabelsAtItsScale) {
  struct Case {
    float scale;
    float x0, y0, x1, y1;  // the two vertices as the inner canvas gets them
    LabelRect rect;        // {11, 71, 57, 117} as it gets it
  } cases[] = {
      {1.0f, 10.0f, 20.0f, -4.0f, 0.5f, {11, 71, 57, 117}},
      {1.5f, 15.0f, 30.0f, -6.0f, 0.75f, {17, 107, 86, 176}},
      {2.0f, 20.0f, 40.0f, -8.0f, 1.0f, {22, 142, 114, 234}},
  };
  RecordingCanvas recorder;
  DpiCanvas wrapper;
  wrapper.inner = recorder.canvas();
  // The canvas is made once, before the loop. It has to read the scale through the wrapper at each
  // call, or the changes to wrapper.scale below would not reach it; the wrapper must therefore
  // outlive the canvas.
  const Canvas canvas = dpiCanvas(wrapper);
  for (const Case& c : cases) {
    recorder.calls.clear();
    wrapper.scale = c.scale;
    const ScreenVertex mine[2] = {screenVertex(10, 20, 0xFF112233u), screenVertex(-4, 0.5f, 7u)};
    canvas.beginFrame(canvas.target, 0xFF000064u);
    canvas.drawVertices(canvas.target, PrimitiveKind::LineStrip, mine, 2, 1);
    canvas.drawLabel(canvas.target, L"Esc", {11, 71, 57, 117}, true, 0xFFFFFFFFu);
    canvas.present(canvas.target);
    ASSERT_EQ(recorder.calls.size(), 4u) << c.scale;
    EXPECT_EQ(recorder.calls[0].color, 0xFF000064u);
    const DrawCall& shape = recorder.calls[1];
    ASSERT_EQ(shape.vertices.size(), 2u);
    EXPECT_EQ(shape.primitive, PrimitiveKind::LineStrip);
    EXPECT_EQ(shape.primitiveCount, 1);
    // Vertices keep their fractions, 0.5 * 1.5 = 0.75, while the label's edges below are rounded
    // to whole pixels, 11 * 1.5 = 16.5 to 17.
    EXPECT_EQ(shape.vertices[0].x, c.x0) << c.scale;
    EXPECT_EQ(shape.vertices[0].y, c.y0) << c.scale;
    EXPECT_EQ(shape.vertices[1].x, c.x1) << c.scale;
    EXPECT_EQ(shape.vertices[1].y, c.y1) << c.scale;
    EXPECT_EQ(shape.vertices[0].color, 0xFF112233u);
    EXPECT_EQ(mine[0].x, 10.0f);  // the caller's list is not scaled in place
    const DrawCall& label = recorder.calls[2];
    EXPECT_EQ(label.text, L"Esc");
    EXPECT_TRUE(label.smallFont);
    EXPECT_EQ(label.color, 0xFFFFFFFFu);
    EXPECT_EQ(label.rect.left, c.rect.left) << c.scale;
    EXPECT_EQ(label.rect.top, c.rect.top) << c.scale;
    EXPECT_EQ(label.rect.right, c.rect.right) << c.scale;
    EXPECT_EQ(label.rect.bottom, c.rect.bottom) << c.scale;
    EXPECT_EQ(recorder.calls[3].kind, DrawCall::Present);
  }
}

// The optional entries are there exactly where the inner canvas has them, and reach it.
TEST(DpiCanvas, OffersTheOptionalEntriesTheInnerCanvasHas) {
  struct Counts {
    int flushes = 0, abandons = 0;
  } counts;
  DpiCanvas wrapper;
  wrapper.inner.target = &counts;
  // With no inner entry the wrapper must show null too, since a forwarding function here would
  // have nothing to call.
  EXPECT_EQ(dpiCanvas(wrapper).flushLabels, nullptr);
  EXPECT_EQ(dpiCanvas(wrapper).abandonFrame, nullptr);
  wrapper.inner.flushLabels = [](void* target) { ++static_cast<Counts*>(target)->flushes; };
  wrapper.inner.abandonFrame = [](void* target) { ++static_cast<Counts*>(target)->abandons; };
  const Canvas canvas = dpiCanvas(wrapper);
  ASSERT_NE(canvas.flushLabels, nullptr);
  ASSERT_NE(canvas.abandonFrame, nullptr);
  // The lambdas cast their target to Counts, so the wrapper must hand them inner.target, whatever
  // target its own canvas carries.
  canvas.flushLabels(canvas.target);
  canvas.flushLabels(canvas.target);
  canvas.abandonFrame(canvas.target);
  EXPECT_EQ(counts.flushes, 2);
  EXPECT_EQ(counts.abandons, 1);
}

// The margin of 10 grows with the scale as well: at 144 DPI the width is 750 + 15 = 765, and at
// 120 DPI 510 * 1.25 = 637.5 gives 638. A DPI of 0 counts as 96.
TEST(DisplayScale, WindowOuterSizeIsTheRoundedScaledLayoutSizePlusItsMargin) {
  KeyboardLayout layout;
  layout.width = 500;
  layout.height = 200;
  struct Case {
    int32_t dpi, width, height;
  } cases[] = {{96, 510, 210}, {144, 765, 315}, {120, 638, 263}, {192, 1020, 420}, {0, 510, 210}};
  for (const Case& c : cases) {
    OuterSize size = layoutOuterSizeForDpi(layout, c.dpi);
    EXPECT_EQ(size.width, c.width) << c.dpi;
    EXPECT_EQ(size.height, c.height) << c.dpi;
  }
  OuterSize plain = layoutOuterSize(layout);
  OuterSize at96 = layoutOuterSizeForDpi(layout, 96);
  EXPECT_EQ(plain.width, at96.width);
  EXPECT_EQ(plain.height, at96.height);
}

}  // namespace
