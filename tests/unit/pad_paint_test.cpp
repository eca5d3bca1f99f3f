// The pad's painted marks: the trigger's fill and the stick's circle and dot.
#include <gtest/gtest.h>

#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/pad_paint.h"

TEST(PadPaint, TriggerFillsFromTheBottomInProportionToThePull) {
  KeyDefinition key;
  key.x = 10, key.y = 20, key.width = 50, key.height = 102;
  struct Case {
    uint8_t pull;
    float top;
  };
  // 128 of 255 fills 51.2 of the 102 rows, 30 fills 12.
  const Case cases[] = {{0, 122}, {255, 20}, {128, 70.8f}, {30, 110}};
  for (const Case& c : cases) EXPECT_NEAR(triggerFillTop(key, c.pull), c.top, 1e-3) << int(c.pull);
}

TEST(PadPaint, StickCircleAndDotInTheLabelColourWithUpMovingTheDotUp) {
  KeyDefinition key;
  key.x = 100, key.y = 50, key.width = 100, key.height = 60;  // centre (150, 80), circle radius 27
  struct Case {
    float x, y;
    float dotX, dotY;  // where the dot's centre must be
  };
  const Case cases[] = {{0, 0, 150, 80}, {1, 0, 177, 80}, {0, 1, 150, 53}, {-0.5f, -0.5f, 136.5f, 93.5f}};
  for (const Case& c : cases) {
    RecordingCanvas recorder;
    StickPosition position;
    position.x = c.x, position.y = c.y;
    drawStickMarks(recorder.canvas(), key, position, 0xFF112233);
    ASSERT_EQ(recorder.calls.size(), 2u);
    const DrawCall& ring = recorder.calls[0];
    EXPECT_EQ(ring.primitive, PrimitiveKind::LineStrip);
    EXPECT_NEAR(ring.vertices[0].x, 150, 1e-3);  // its lowest point first
    EXPECT_NEAR(ring.vertices[0].y, 80 + 27, 1e-3);
    const DrawCall& dot = recorder.calls[1];
    EXPECT_EQ(dot.primitive, PrimitiveKind::TriangleList);
    // The disc's rim point 0 lies one dot radius below its centre.
    EXPECT_NEAR(dot.vertices[0].x, c.dotX, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(dot.vertices[0].y, c.dotY + 27 * stickDotShare, 1e-3) << c.x << "," << c.y;
    for (const DrawCall& call : recorder.calls)
      for (const ScreenVertex& v : call.vertices) EXPECT_EQ(v.color, 0xFF112233u);
  }
  EXPECT_NEAR(stickMarksReach(key), 27 * 1.2f, 1e-4);
}
