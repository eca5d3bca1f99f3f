// The mouse speed indicator's shapes and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/mouse_indicator.h"

namespace {

struct IndicatorFixture : ::testing::Test {
  KeyDefinition key;  // 40 wide at (100, 20): radius 20, centre (120, 40)
  MouseIndicatorSettings settings;
  RecordingCanvas recorder;

  IndicatorFixture() {
    key.x = 100, key.y = 20, key.width = 40, key.height = 99;
    settings.restChannels[0] = 10, settings.restChannels[1] = 20, settings.restChannels[2] = 30;
    settings.fullSpeedChannels[0] = 250, settings.fullSpeedChannels[1] = 240, settings.fullSpeedChannels[2] = 230;
  }
  std::vector<DrawCall> draw(double mx, double my) {
    recorder.calls.clear();
    drawMouseSpeedIndicator(recorder.canvas(), key, settings, mx, my);
    return recorder.calls;
  }
};

constexpr uint32_t restColor = 0xFF0A141E, fullColor = 0xFFFAF0E6;

// Centre of a fillCircle: its rim point 0 lies one radius below it.
void expectDiscAt(const DrawCall& disc, float x, float y, float radius) {
  ASSERT_EQ(disc.vertices.size(), 48u);
  EXPECT_NEAR(disc.vertices[0].x, x, 1e-3);
  EXPECT_NEAR(disc.vertices[0].y, y + radius, 1e-3);
}

}  // namespace

TEST_F(IndicatorFixture, AtRestOnlyTheRingAndCentreDotShow) {
  auto calls = draw(0, 0);
  ASSERT_EQ(calls.size(), 2u);
  const DrawCall& ring = calls[0];
  EXPECT_EQ(ring.primitive, PrimitiveKind::LineStrip);
  EXPECT_EQ(ring.primitiveCount, 16);
  ASSERT_EQ(ring.vertices.size(), 17u);
  EXPECT_NEAR(ring.vertices[0].y, 60, 1e-4);  // lowest point first, then the right-hand side
  EXPECT_NEAR(ring.vertices[4].x, 140, 1e-4);
  EXPECT_NEAR(ring.vertices[8].y, 20, 1e-4);
  EXPECT_EQ(ring.vertices[16].x, ring.vertices[0].x);
  EXPECT_EQ(ring.vertices[16].y, ring.vertices[0].y);
  EXPECT_EQ(ring.vertices[5].color, restColor);
  EXPECT_EQ(calls[1].primitive, PrimitiveKind::TriangleList);
  EXPECT_EQ(calls[1].vertices[0].color, restColor);
  expectDiscAt(calls[1], 120, 40, 4);
}

TEST_F(IndicatorFixture, DiscIsAFanWoundClockwiseOnScreen) {
  RecordingCanvas r;
  const float cx = 5, cy = 7, radius = 10;
  fillCircle(r.canvas(), cx, cy, radius, 0);
  const auto& v = r.calls[0].vertices;
  ASSERT_EQ(r.calls[0].primitiveCount, 16);
  ASSERT_EQ(v.size(), 48u);
  double area = 0;
  for (int k = 0; k < 16; ++k) {
    const ScreenVertex &a = v[3 * k], &b = v[3 * k + 1], &c = v[3 * k + 2];
    for (const ScreenVertex* p : {&a, &b, &c}) EXPECT_NEAR(std::hypot(p->x - cx, p->y - cy), radius, 1e-4) << k;
    // A fan: every triangle starts at the same rim point.
    EXPECT_EQ(a.x, v[0].x) << k;
    EXPECT_EQ(a.y, v[0].y) << k;
    // With y growing downwards a positive cross product is clockwise, the side the device's
    // default cull mode keeps; no triangle is wound the other way.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GT(cross, -1e-3) << k;
    area += cross / 2;
  }
  // Together the triangles cover the rim's 16-sided polygon once: none is missing or doubled.
  EXPECT_NEAR(area, 8 * radius * radius * std::sin(3.14159265358979 / 8), 1e-2);
}

TEST_F(IndicatorFixture, FullSpeedToTheRightPointsRightInTheFullSpeedColour) {
  auto calls = draw(4, 0);  // f = 1, offset 2R, capped at R
  ASSERT_EQ(calls.size(), 4u);
  const DrawCall& wedge = calls[2];
  EXPECT_EQ(wedge.primitive, PrimitiveKind::TriangleStrip);
  EXPECT_EQ(wedge.primitiveCount, 1);
  ASSERT_EQ(wedge.vertices.size(), 3u);
  EXPECT_EQ(wedge.vertices[0].x, 120);
  EXPECT_EQ(wedge.vertices[0].color, restColor);
  EXPECT_NEAR(wedge.vertices[1].x, 120 + 20 * std::cos(0.314159), 1e-3);
  EXPECT_NEAR(wedge.vertices[1].y, 40 - 20 * std::sin(0.314159), 1e-3);
  EXPECT_NEAR(wedge.vertices[2].y, 40 + 20 * std::sin(0.314159), 1e-3);
  EXPECT_EQ(wedge.vertices[2].color, fullColor);
  EXPECT_EQ(calls[3].vertices[0].color, fullColor);
  expectDiscAt(calls[3], 140, 40, 4);
}

TEST_F(IndicatorFixture, SpeedBlendsTheColourAndSensitivityScalesTheWedge) {
  settings.restChannels[0] = 0, settings.fullSpeedChannels[0] = 255;
  settings.restChannels[1] = 300, settings.fullSpeedChannels[1] = 300;  // blended, then 8 bits
  settings.sensitivity = 50;
  auto calls = draw(1, 0);  // f = 0.25, offset R / 2, length R / 4
  ASSERT_EQ(calls.size(), 4u);
  // red 63.75, green 300 (low bits 44), blue 230 * 0.25 + 30 * 0.75 = 80
  EXPECT_EQ(calls[2].vertices[1].color, 0xFF3F2C50u);
  EXPECT_NEAR(std::hypot(calls[2].vertices[1].x - 120, calls[2].vertices[1].y - 40), 5, 1e-4);
  expectDiscAt(calls[3], 140, 40, 4);  // the outer dot stays on the ring
}

TEST_F(IndicatorFixture, OuterDotFollowsTheDirection) {
  struct Case { double mx, my; float dotX, dotY; };
  const Case cases[] = {{0, -1, 120, 20}, {0, 1, 120, 60}, {-1, 0, 100, 40}, {-1, -1, 105.858f, 25.858f}};
  for (const Case& c : cases) {
    auto calls = draw(c.mx, c.my);
    ASSERT_EQ(calls.size(), 4u) << c.mx << " " << c.my;
    expectDiscAt(calls[3], c.dotX, c.dotY, 4);
  }
}

TEST_F(IndicatorFixture, NoWedgeWithoutSensitivityOrForTinyMoves) {
  settings.sensitivity = 0;
  EXPECT_EQ(draw(4, 4).size(), 2u);
  settings.sensitivity = 100;
  EXPECT_EQ(draw(0.0009, 0).size(), 2u);  // 0.009 px: not drawn
  EXPECT_EQ(draw(0.002, 0).size(), 4u);
}
