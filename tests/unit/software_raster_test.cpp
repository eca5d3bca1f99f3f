// The software rasteriser and canvas against pictures worked out by hand from Direct3D 9's
// rules: faces, triangles at the fill rule's edges, culling, strips, colours blended between
// vertices, lines without their last pixel, coverage masks, the indicator's discs and wedge,
// and a whole frame of faces, labels and outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layout/keyboard_layout.h"
#include "render/frame.h"
#include "render/mouse_indicator.h"
#include "render/software_canvas.h"
#include "render/software_raster.h"

namespace {

constexpr uint32_t background = 0xFF000000u, ink = 0xFF3366CCu;

struct Pixels {
  int32_t width, height;
  std::vector<uint32_t> data;
  Pixels(int32_t w, int32_t h, uint32_t fill = background)
      : width(w), height(h), data(static_cast<size_t>(w) * h, fill) {}
  PixelTarget target() { return PixelTarget{data.data(), width, height, width * 4}; }
  uint32_t at(int32_t x, int32_t y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// One character per pixel: '.' the background, the mapped character for a known colour, '?'
// for any other.
std::vector<std::string> picture(const Pixels& p, const std::vector<std::pair<uint32_t, char>>& colors) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < p.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < p.width; ++x) {
      char c = '?';
      if (p.at(x, y) == background) c = '.';
      for (const auto& known : colors)
        if (p.at(x, y) == known.first) c = known.second;
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}
std::vector<std::string> picture(const Pixels& p) { return picture(p, {{ink, '#'}}); }

std::vector<ScreenVertex> face(float l, float t, float r, float b, uint32_t color = ink) {
  // As frame composition lays a face out: triangles (l,t)(r,t)(r,b) and (r,b)(l,b)(l,t).
  return {screenVertex(l, t, color), screenVertex(r, t, color), screenVertex(r, b, color),
          screenVertex(r, b, color), screenVertex(l, b, color), screenVertex(l, t, color)};
}

ScreenVertex at(float x, float y) { return screenVertex(x, y, ink); }

struct FaceCase {
  float l, t, r, b;
  std::vector<std::string> expected;
};

TEST(SoftwareRaster, FacesCoverThePixelCentresInsideTheirLeftAndTopEdges) {
  const std::vector<FaceCase> cases = {
      {2, 1, 6, 4, {"........", "..####..", "..####..", "..####..", "........"}},
      {1.5f, 0.5f, 4.5f, 2.5f, {"........", "..###...", "..###...", "........", "........"}},
      {1.2f, 0.7f, 3.0f, 2.0f, {"........", "..#.....", "........", "........", "........"}},
      {-3, -2, 2, 2, {"##......", "##......", "........", "........", "........"}},
      {5, 2, 9, 9, {"........", "........", ".....###", ".....###", ".....###"}},
      // Right to left: both triangles wind counter-clockwise and are culled.
      {6, 1, 2, 4, {"........", "........", "........", "........", "........"}},
      // Narrower than the space between two pixel centres.
      {2.5f, 1, 2.9f, 4, {"........", "........", "........", "........", "........"}},
  };
  for (const FaceCase& c : cases) {
    Pixels p(8, 5);
    const std::vector<ScreenVertex> v = face(c.l, c.t, c.r, c.b);
    drawPrimitives(p.target(), PrimitiveKind::TriangleList, v.data(), 6, 2);
    EXPECT_EQ(picture(p), c.expected) << c.l << "," << c.t << " - " << c.r << "," << c.b;
  }
}

// The rectangle fill must give exactly the pixels of the two triangles it stands for.
TEST(SoftwareRaster, RectangleFillEqualsItsTwoTriangles) {
  const float edges[] = {-1.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.5f, 3.0f, 3.75f, 6.0f, 9.5f};
  int compared = 0;
  for (float l : edges)
    for (float r : edges)
      for (float t : edges)
        for (float b : {0.5f, 3.0f, 3.25f, 7.0f}) {
          const std::vector<ScreenVertex> v = face(l, t, r, b);
          Pixels fast(8, 6), slow(8, 6), strip(8, 6);
          drawPrimitives(fast.target(), PrimitiveKind::TriangleList, v.data(), 6, 2);
          drawTriangle(slow.target(), v[0], v[1], v[2]);
          drawTriangle(slow.target(), v[3], v[4], v[5]);
          // The same rectangle as a strip: (l,t)(r,t)(l,b)(r,b).
          const ScreenVertex s[4] = {v[0], v[1], v[4], v[2]};
          drawPrimitives(strip.target(), PrimitiveKind::TriangleStrip, s, 4, 2);
          ASSERT_EQ(picture(fast), picture(slow)) << l << "," << t << " - " << r << "," << b;
          ASSERT_EQ(picture(strip), picture(slow)) << l << "," << t << " - " << r << "," << b;
          ++compared;
        }
  EXPECT_EQ(compared, 11 * 11 * 11 * 4);
  // On the corners of one rectangle of one colour, but meeting along its bottom edge rather
  // than a diagonal: they leave its top quarter empty, so they are no rectangle (row 1: the
  // left half's pixel left of its diagonal, the right half's on its own).
  const ScreenVertex halves[6] = {at(4, 0), at(4, 4), at(0, 4), at(0, 0), at(4, 4), at(0, 4)};
  Pixels listed(6, 6), apart(6, 6);
  drawPrimitives(listed.target(), PrimitiveKind::TriangleList, halves, 6, 2);
  drawTriangle(apart.target(), halves[0], halves[1], halves[2]);
  drawTriangle(apart.target(), halves[3], halves[4], halves[5]);
  EXPECT_EQ(picture(listed), picture(apart));
  EXPECT_EQ(picture(listed)[1], "#..#..");
}

struct TriangleCase {
  const char* what;
  ScreenVertex a, b, c;
  std::vector<std::string> expected;
};

TEST(SoftwareRaster, TrianglesFollowTheTopLeftRuleAndCulling) {
  const std::vector<TriangleCase> cases = {
      // Top edge and left edge kept, the long edge (running down-left) left out.
      {"lower-left half",
       screenVertex(0, 0, ink), screenVertex(4, 0, ink), screenVertex(0, 4, ink),
       {"####..", "###...", "##....", "#.....", "......"}},
      // The diagonal runs up, so it is a left edge and its pixels are drawn.
      {"upper-right half",
       screenVertex(0, 0, ink), screenVertex(4, 0, ink), screenVertex(4, 4, ink),
       {"####..", ".###..", "..##..", "...#..", "......"}},
      {"counter-clockwise", screenVertex(0, 0, ink), screenVertex(0, 4, ink), screenVertex(4, 0, ink),
       {"......", "......", "......", "......", "......"}},
      {"no area", screenVertex(0, 0, ink), screenVertex(2, 2, ink), screenVertex(4, 4, ink),
       {"......", "......", "......", "......", "......"}},
      // Half-pixel corners: centres strictly inside.
      {"between centres", screenVertex(0.5f, 0.5f, ink), screenVertex(5.5f, 0.5f, ink), screenVertex(0.5f, 4.5f, ink),
       {"......", ".####.", ".###..", ".##...", ".#...."}},
  };
  for (const TriangleCase& c : cases) {
    Pixels p(6, 5);
    const ScreenVertex v[3] = {c.a, c.b, c.c};
    drawPrimitives(p.target(), PrimitiveKind::TriangleList, v, 3, 1);
    EXPECT_EQ(picture(p), c.expected) << c.what;
  }
}

TEST(SoftwareRaster, StripsTurnEverySecondTriangleAround) {
  // (0,0)(4,0)(0,4) clockwise; the second, (4,0)(0,4)(4,4), counts as (0,4)(4,0)(4,4):
  // clockwise too; the third, (0,4)(4,4)(0,8), again as it stands.
  const ScreenVertex kept[5] = {screenVertex(0, 0, ink), screenVertex(4, 0, ink), screenVertex(0, 4, ink),
                                screenVertex(4, 4, ink), screenVertex(0, 8, ink)};
  Pixels p(5, 9);
  drawPrimitives(p.target(), PrimitiveKind::TriangleStrip, kept, 5, 3);
  EXPECT_EQ(picture(p), (std::vector<std::string>{"####.", "####.", "####.", "####.", "####.", "###..", "##...",
                                                   "#....", "....."}));
  // The same points in the other order: every triangle counter-clockwise.
  const ScreenVertex culled[4] = {screenVertex(0, 0, ink), screenVertex(0, 4, ink), screenVertex(4, 0, ink),
                                  screenVertex(4, 4, ink)};
  Pixels q(5, 9);
  drawPrimitives(q.target(), PrimitiveKind::TriangleStrip, culled, 4, 2);
  EXPECT_EQ(picture(q), picture(Pixels(5, 9)));
}

TEST(SoftwareRaster, ShortVertexListsDrawNothing) {
  const std::vector<ScreenVertex> v = face(0, 0, 4, 4);
  for (PrimitiveKind kind : {PrimitiveKind::TriangleList, PrimitiveKind::TriangleStrip, PrimitiveKind::LineStrip}) {
    Pixels p(5, 5);
    const int needs = kind == PrimitiveKind::TriangleList ? 6 : kind == PrimitiveKind::TriangleStrip ? 4 : 3;
    drawPrimitives(p.target(), kind, v.data(), needs - 1, 2);
    EXPECT_EQ(picture(p), picture(Pixels(5, 5))) << static_cast<int>(kind);
  }
}

TEST(SoftwareRaster, VertexColoursBlendAcrossTheTriangle) {
  // Black at (0,0), blue at (8,0), green at (0,8): at pixel (x, y) blue is 255 x / 8 and
  // green 255 y / 8, rounded.
  const ScreenVertex v[3] = {screenVertex(0, 0, 0xFF000000u), screenVertex(8, 0, 0xFF0000FFu),
                             screenVertex(0, 8, 0xFF00FF00u)};
  Pixels p(9, 9, 0xFFFFFFFFu);
  drawPrimitives(p.target(), PrimitiveKind::TriangleList, v, 3, 1);
  struct Expected {
    int32_t x, y;
    uint32_t color;
  };
  const Expected cases[] = {
      {0, 0, 0xFF000000u},  {2, 1, 0xFF002040u},  // 63.75 blue, 31.875 green
      {3, 2, 0xFF004060u},                        // 95.625, 63.75
      {7, 0, 0xFF0000DFu},  {0, 7, 0xFF00DF00u},  // 223.125
      {1, 6, 0xFF00BF20u},                        // 31.875, 191.25
      {4, 4, 0xFFFFFFFFu},                        // on the long edge: not drawn
      {8, 0, 0xFFFFFFFFu},
  };
  for (const Expected& e : cases) EXPECT_EQ(p.at(e.x, e.y), e.color) << e.x << "," << e.y;
}

struct LineCase {
  const char* what;
  std::vector<ScreenVertex> strip;
  std::set<std::pair<int, int>> lit;
};

std::set<std::pair<int, int>> litPixels(const Pixels& p) {
  std::set<std::pair<int, int>> lit;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x)
      if (p.at(x, y) != background) lit.insert({x, y});
  return lit;
}

TEST(SoftwareRaster, LinesLeaveOutTheirLastPixel) {
  const std::vector<LineCase> cases = {
      {"level", {at(0, 0), at(4, 0)}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"diagonal", {at(0, 0), at(3, 3)}, {{0, 0}, {1, 1}, {2, 2}}},
      {"shallow", {at(0, 0), at(6, 2)}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {"shallow backwards", {at(6, 2), at(0, 0)}, {{6, 2}, {5, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 0}}},
      // A row or column drawn backwards covers what it covers drawn forwards.
      {"upwards", {at(2, 5), at(2, 1)}, {{2, 4}, {2, 3}, {2, 2}, {2, 1}}},
      {"leftwards", {at(5, 2), at(1, 2)}, {{4, 2}, {3, 2}, {2, 2}, {1, 2}}},
      // The start sits in pixel 0's diamond, the end in pixel 4's.
      {"inside the diamonds", {at(0.3f, 1), at(4.3f, 1)}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      // The start lies outside pixel 0's diamond, the end outside pixel 4's.
      {"outside the diamonds", {at(0.6f, 1), at(4.6f, 1)}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"no length", {at(2, 2), at(2, 2)}, {}},
      // A key's outline, as frame composition draws it: one pixel beyond the face on the
      // right and at the bottom, and no pixel at the lower right corner, which the bottom
      // row leaves out as its last and the right column leaves out drawn upwards.
      {"outline",
       {at(1, 1), at(1, 4), at(5, 4), at(5, 1), at(1, 1)},
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {5, 2}, {1, 3}, {5, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
      {"off the target", {at(-3, 2), at(9, 2)}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
      // Between two rows or columns of centres: the band one pixel wide around the line takes
      // the upper row (the lower one where the line falls to the right) and the left column.
      {"level between rows", {at(0, 1.5f), at(4, 1.5f)}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"upright between columns", {at(1.5f, 0), at(1.5f, 4)}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"falling through half rows", {at(0, 0.5f), at(4, 2.5f)}, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},
      {"falling, drawn backwards", {at(4, 2.5f), at(0, 0.5f)}, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},
      {"rising through half rows", {at(0, 2.5f), at(4, 0.5f)}, {{0, 2}, {1, 2}, {2, 1}, {3, 1}}},
  };
  for (const LineCase& c : cases) {
    Pixels p(8, 8);
    drawPrimitives(p.target(), PrimitiveKind::LineStrip, c.strip.data(), static_cast<int>(c.strip.size()),
                   static_cast<int>(c.strip.size()) - 1);
    EXPECT_EQ(litPixels(p), c.lit) << c.what;
  }
}

// Rows and columns of one colour are filled as runs: they must cover exactly the pixels the
// general walk covers, which it takes for a segment whose two ends differ in colour.
TEST(SoftwareRaster, OneColourRowsAndColumnsCoverWhatTheGeneralWalkCovers) {
  const uint32_t nextInk = ink + 1;
  uint32_t seed = 12345;
  auto next = [&](int32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
  };
  // Ends on whole, half and quarter pixels and on the 1/256 grid, some off the target.
  auto coordinate = [&]() {
    const float steps[] = {0.0f, 0.5f, 0.25f, 0.75f, 1.0f / 256, 0.5f - 1.0f / 256};
    return static_cast<float>(next(22) - 3) + steps[next(6)];
  };
  for (int round = 0; round < 4000; ++round) {
    const bool across = next(2) == 0;
    const float fixedAt = coordinate(), from = coordinate(), to = coordinate();
    ScreenVertex one[2] = {across ? at(from, fixedAt) : at(fixedAt, from), across ? at(to, fixedAt) : at(fixedAt, to)};
    ScreenVertex two[2] = {one[0], one[1]};
    two[1].color = nextInk;
    Pixels fast(16, 16), walked(16, 16);
    drawPrimitives(fast.target(), PrimitiveKind::LineStrip, one, 2, 1);
    drawPrimitives(walked.target(), PrimitiveKind::LineStrip, two, 2, 1);
    const std::vector<std::pair<uint32_t, char>> either = {{ink, '#'}, {nextInk, '#'}};
    ASSERT_EQ(picture(fast, either), picture(walked, either))
        << (across ? "row at y " : "column at x ") << fixedAt << " from " << from << " to " << to;
  }
}

TEST(SoftwareRaster, CoverageBlendsTheLabelColourOverThePixel) {
  struct Case {
    uint32_t under, color;
    uint8_t alpha;
    uint32_t expected;
  };
  const Case cases[] = {
      {0xFF102030u, 0xFFF0E0D0u, 64, 0xFF485058u},   // (240 x 64 + 16 x 191) / 255 = 72.2
      {0xFF102030u, 0xFFF0E0D0u, 200, 0xFFC0B7ADu},
      {0xFF000000u, 0xFFFFFFFFu, 128, 0xFF808080u},
      {0xFF102030u, 0xFFF0E0D0u, 0, 0xFF102030u},
      {0xFF102030u, 0x00F0E0D0u, 255, 0xFFF0E0D0u},  // the label's own alpha plays no part
  };
  for (const Case& c : cases) {
    Pixels p(1, 1, c.under);
    blendCoverage(p.target(), 0, 0, &c.alpha, 1, 1, 1, c.color);
    EXPECT_EQ(p.at(0, 0), c.expected) << int(c.alpha);
  }
}

// A label's box is mostly empty and its empty stretches are passed over in steps: a wide
// mask blends as its columns do one by one, wherever its ink starts and ends.
TEST(SoftwareRaster, AWideMaskBlendsAsItsColumnsDo) {
  constexpr int32_t width = 29, height = 3;
  uint8_t mask[width * height] = {};
  const int32_t inked[] = {0, 7, 8, 9, 15, 16, 23, 27, 28, 29 + 12, 29 + 13, 58 + 8, 58 + 28};
  for (int32_t i : inked) mask[i] = static_cast<uint8_t>(40 + 7 * i % 215);
  mask[29 + 20] = 255;
  Pixels whole(width + 2, height, 0xFF204060u), columns(width + 2, height, 0xFF204060u);
  blendCoverage(whole.target(), 1, 0, mask, width, height, width, ink);
  for (int32_t x = 0; x < width; ++x) blendCoverage(columns.target(), 1 + x, 0, mask + x, 1, height, width, ink);
  EXPECT_EQ(whole.data, columns.data);
  EXPECT_NE(whole.at(8, 0), 0xFF204060u);
  EXPECT_EQ(whole.at(3, 0), 0xFF204060u);
}

TEST(SoftwareRaster, CoverageIsClippedToTheTarget) {
  // Mask value (10 + 4 row + column), rows 4 bytes apart, white over black: a pixel reads the
  // value of the mask cell on it.
  uint8_t mask[12];
  for (int i = 0; i < 12; ++i) mask[i] = static_cast<uint8_t>(10 + i);
  auto cell = [](uint32_t pixel) { return static_cast<int>(pixel & 0xFF); };
  Pixels corner(4, 4);
  blendCoverage(corner.target(), -1, -1, mask, 3, 3, 4, 0xFFFFFFFFu);
  EXPECT_EQ(cell(corner.at(0, 0)), 15);
  EXPECT_EQ(cell(corner.at(1, 0)), 16);
  EXPECT_EQ(cell(corner.at(0, 1)), 19);
  EXPECT_EQ(cell(corner.at(1, 1)), 20);
  EXPECT_EQ(litPixels(corner).size(), 4u);
  Pixels far(4, 4);
  blendCoverage(far.target(), 3, 3, mask, 3, 3, 4, 0xFFFFFFFFu);
  EXPECT_EQ(cell(far.at(3, 3)), 10);
  EXPECT_EQ(litPixels(far).size(), 1u);
  Pixels outside(4, 4);
  blendCoverage(outside.target(), 4, -9, mask, 3, 3, 4, 0xFFFFFFFFu);
  EXPECT_TRUE(litPixels(outside).empty());
}

TEST(SoftwareRaster, StretchingBlendsTheNearestPixelsAsAStretchedPresentDoes) {
  // Two pixels over four: the centres of 0..3 sample at -0.25, 0.25, 0.75 and 1.25, so the
  // outer two repeat the edges and the inner two take a quarter and three quarters.
  Pixels two(2, 1);
  two.data = {0xFF000000u, 0xFF0000FFu};
  Pixels four(4, 1, 0xFFFFFFFFu);
  stretchPixels(two.target(), four.target());
  EXPECT_EQ(four.data, (std::vector<uint32_t>{0xFF000000u, 0xFF000040u, 0xFF0000BFu, 0xFF0000FFu}));
  // Four over two: each centre falls between two pixels, halfway.
  Pixels four2(4, 1);
  four2.data = {0xFF000000u, 0xFF000064u, 0xFF0000C8u, 0xFF0000FFu};
  Pixels half(2, 1, 0xFFFFFFFFu);
  stretchPixels(four2.target(), half.target());
  EXPECT_EQ(half.data, (std::vector<uint32_t>{0xFF000032u, 0xFF0000E4u}));  // 50, (200 + 255) / 2 rounded
  // The same size: every pixel as it was, the rows apart by their own pitch.
  Pixels same(3, 2);
  same.data = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu, 0xFF0D0E0Fu, 0xFF101112u};
  std::vector<uint32_t> wide(5 * 2, 0);
  const PixelTarget padded{wide.data(), 3, 2, 5 * 4};
  stretchPixels(same.target(), padded);
  EXPECT_EQ(std::vector<uint32_t>(wide.begin(), wide.begin() + 3), std::vector<uint32_t>(same.data.begin(), same.data.begin() + 3));
  EXPECT_EQ(std::vector<uint32_t>(wide.begin() + 5, wide.begin() + 8), std::vector<uint32_t>(same.data.begin() + 3, same.data.end()));
  EXPECT_EQ(wide[3], 0u);
  // Two rows over three: the middle row halfway between them.
  Pixels tall(1, 2);
  tall.data = {0xFF000000u, 0xFFC86400u};
  Pixels three(1, 3);
  stretchPixels(tall.target(), three.target());
  EXPECT_EQ(three.data[1], 0xFF643200u);
}

// A Canvas over a pixel target, with labels whose coverage a test chooses. Shapes drawn on
// it by themselves go into a frame begun on the background and are drawn by present().
struct TestCanvas {
  Pixels pixels;
  SoftwareCanvas software;
  explicit TestCanvas(int32_t w, int32_t h) : pixels(w, h) {
    software.pixels = pixels.target();
    canvas().beginFrame(&software, background);
  }
  Canvas canvas() { return softwareCanvas(software); }
  void present() { canvas().present(&software); }
};

double distance(int32_t x, int32_t y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

// What a present puts on the screen: the smallest rectangle around every changed pixel.
TEST(SoftwareRaster, ChangedBoundsHoldEveryDifferingPixelAndNothingMore) {
  struct Change {
    std::vector<std::pair<int32_t, int32_t>> pixels;
    int32_t left, top, right, bottom;
  };
  const Change cases[] = {
      {{}, 0, 0, 0, 0},
      {{{0, 0}}, 0, 0, 1, 1},
      {{{6, 4}}, 6, 4, 7, 5},
      {{{1, 3}, {5, 1}}, 1, 1, 6, 4},
      {{{0, 2}, {6, 2}}, 0, 2, 7, 3},
  };
  for (const Change& change : cases) {
    Pixels before(7, 5), after(7, 5);
    for (const auto& xy : change.pixels) after.data[static_cast<size_t>(xy.second) * 7 + xy.first] = ink;
    const PixelBounds bounds = changedBounds(before.target(), after.target());
    EXPECT_EQ(bounds.left, change.left);
    EXPECT_EQ(bounds.top, change.top);
    EXPECT_EQ(bounds.right, change.right);
    EXPECT_EQ(bounds.bottom, change.bottom);
  }
  // After a picture of another size, all of the new one is new.
  Pixels small(3, 3), large(4, 2);
  const PixelBounds all = changedBounds(small.target(), large.target());
  EXPECT_EQ(std::vector<int32_t>({all.left, all.top, all.right, all.bottom}), std::vector<int32_t>({0, 0, 4, 2}));
}

TEST(SoftwareRaster, TheIndicatorDiscCoversItsSixteenGon) {
  // A 16-gon of radius 4 reaches at least 4 cos(pi/16) = 3.92 from its centre everywhere.
  for (const auto& centre : {std::pair<float, float>{10, 10}, {10.5f, 9.25f}}) {
    TestCanvas t(21, 21);
    fillCircle(t.canvas(), centre.first, centre.second, 4, ink);
    t.present();
    int lit = 0;
    for (int32_t y = 0; y < 21; ++y)
      for (int32_t x = 0; x < 21; ++x) {
        const double d = distance(x, y, centre.first, centre.second);
        const bool on = t.pixels.at(x, y) == ink;
        lit += on;
        if (d < 3.9) EXPECT_TRUE(on) << x << "," << y;
        if (d > 4.0) EXPECT_FALSE(on) << x << "," << y;
      }
    EXPECT_GE(lit, 45);  // pi 3.9^2 = 47.8 pixel centres, give or take the grid
  }
}

TEST(SoftwareRaster, TheIndicatorRingIsClosedAndThin) {
  TestCanvas t(21, 21);
  drawCircleOutline(t.canvas(), 10, 10, 6, ink);
  t.present();
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 21; ++x)
      if (t.pixels.at(x, y) == ink) {
        EXPECT_GE(distance(x, y, 10, 10), 5.3) << x << "," << y;
        EXPECT_LE(distance(x, y, 10, 10), 6.55) << x << "," << y;
      }
  // No gap: every direction finds a drawn pixel within a pixel of the ring.
  for (int degree = 0; degree < 360; degree += 5) {
    const double a = degree * 3.14159265358979 / 180;
    const double px = 10 + 5.9 * std::cos(a), py = 10 + 5.9 * std::sin(a);
    bool found = false;
    for (int32_t y = 0; y < 21; ++y)
      for (int32_t x = 0; x < 21; ++x)
        if (t.pixels.at(x, y) == ink && std::hypot(x - px, y - py) <= 1.0) found = true;
    EXPECT_TRUE(found) << degree;
  }
}

TEST(SoftwareRaster, TheSpeedWedgeBlendsFromCentreToTip) {
  // Pointing right from (10, 10), 8 long: its far edge lies at x = 10 + 8 cos(pi/10) = 17.61.
  // Along the axis the colour runs from the centre's 0 to the edge's 255 over those 7.61
  // pixels.
  TestCanvas t(21, 21);
  drawSpeedWedge(t.canvas(), 0.0f, 10, 10, 8, 0xFF000000u, 0xFF0000FFu);
  t.present();
  // Pixel 10 is the centre's black, which is the background here.
  const uint32_t blueAlongAxis[] = {34, 67, 101, 134, 168, 201, 235};
  for (int32_t x = 11; x <= 17; ++x) EXPECT_EQ(t.pixels.at(x, 10), 0xFF000000u | blueAlongAxis[x - 11]) << x;
  EXPECT_EQ(t.pixels.at(18, 10), background);
  // Half-width at x is (x - 10) tan(pi/10): 0.65 at 12, 2.27 at 17.
  EXPECT_EQ(t.pixels.at(12, 9), background);
  EXPECT_EQ(t.pixels.at(12, 11), background);
  EXPECT_NE(t.pixels.at(17, 8), background);
  EXPECT_NE(t.pixels.at(17, 12), background);
  EXPECT_EQ(t.pixels.at(17, 7), background);
  // Left of the centre nothing is drawn.
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(t.pixels.at(x, y), background) << x << "," << y;
}

// Coverage with one full pixel at (1, 1) of the label's rectangle.
bool dotCoverage(void* made, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  ++*static_cast<int*>(made);
  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  coverage[static_cast<size_t>(key.width) + 1] = 255;
  return true;
}

TEST(SoftwareCanvas, AFrameDrawsFacesThenLabelsThenOutlines) {
  KeyboardLayout layout;
  KeyDefinition a;
  a.keyCode = 65, a.x = 1, a.y = 1, a.width = 4, a.height = 3, a.label = L"A";
  KeyDefinition b = a;
  b.keyCode = 66, b.x = 7, b.width = 3, b.label = L"B";
  layout.keys = {a, b};
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  FrameState state;
  state.held.set(66);
  FrameSettings& c = state.colors;
  c.background = background;
  c.looseFace = 0xFF101010u, c.heldFace = 0xFF202020u, c.looseLabel = 0xFF303030u, c.heldLabel = 0xFF404040u;
  c.looseOutline = 0xFF505050u, c.heldOutline = 0xFF606060u, c.outlineLoose = c.outlineHeld = true;

  TestCanvas t(12, 6);
  int made = 0;
  t.software.rasterise = dotCoverage;
  t.software.rasteriseContext = &made;
  t.pixels = Pixels(12, 6, 0xFFABCDEFu);  // cleared by the frame
  t.software.pixels = t.pixels.target();
  ASSERT_TRUE(composeFrame(t.canvas(), drawing, state));
  const std::vector<std::pair<uint32_t, char>> colors = {{c.looseFace, 'f'},    {c.heldFace, 'h'},
                                                         {c.looseLabel, 'a'},   {c.heldLabel, 'b'},
                                                         {c.looseOutline, 'O'}, {c.heldOutline, 'P'}};
  EXPECT_EQ(picture(t.pixels, colors), (std::vector<std::string>{"............", ".OOOOO.PPPP.", ".OaffO.PbhP.",
                                                                  ".OfffO.PhhP.", ".OOOO..PPP..", "............"}));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(t.software.frames, 1u);
  // The next frame takes both labels from the cache.
  ASSERT_TRUE(composeFrame(t.canvas(), drawing, state));
  EXPECT_EQ(made, 2);
}

bool blankCoverage(void*, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  return true;
}

bool wrongSizeCoverage(void*, const GlyphKey&, std::vector<uint8_t>& coverage) {
  coverage.assign(3, 255);
  return true;
}

TEST(SoftwareCanvas, TheCoverageCacheIsBoundedAndRefusesMasksOfTheWrongSize) {
  CoverageCache cache;
  int made = 0;
  for (size_t i = 0; i < maxGlyphTextures; ++i)
    ASSERT_NE(cachedCoverage(cache, GlyphKey{std::to_wstring(i), false, 4, 3}, dotCoverage, &made), nullptr);
  EXPECT_EQ(cache.masks.size(), maxGlyphTextures);
  EXPECT_NE(cachedCoverage(cache, GlyphKey{L"0", false, 4, 3}, dotCoverage, &made), nullptr);
  EXPECT_EQ(made, static_cast<int>(maxGlyphTextures));  // found, not made again
  EXPECT_NE(cachedCoverage(cache, GlyphKey{L"new", false, 4, 3}, dotCoverage, &made), nullptr);
  EXPECT_EQ(cache.masks.size(), 1u);  // started over
  EXPECT_EQ(cachedCoverage(cache, GlyphKey{L"bad", false, 4, 3}, wrongSizeCoverage, nullptr), nullptr);
  EXPECT_EQ(cache.masks.size(), 1u);
  // Only the inked part of a mask is blended: the dot's one pixel, or nothing of a blank.
  const CoverageMask* dot = cachedCoverage(cache, GlyphKey{L"dot", false, 4, 3}, dotCoverage, &made);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(std::vector<int32_t>({dot->inkLeft, dot->inkTop, dot->inkRight, dot->inkBottom}),
            std::vector<int32_t>({1, 1, 2, 2}));
  const CoverageMask* blank = cachedCoverage(cache, GlyphKey{L" ", false, 4, 3}, blankCoverage, nullptr);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->inkRight, blank->inkLeft);
}

}  // namespace
