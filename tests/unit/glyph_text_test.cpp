// Keyvista's own label path: which rectangles it draws, texture sizes, coverage and the quad.
#include "render/glyph_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(GlyphText, DrawsRectanglesFromOnePixelToTheBitmapLimit) {
  struct Case {
    LabelRect rect;
    bool drawable;
  } cases[] = {
      {{10, 10, 56, 56}, true},
      {{0, 0, 1, 1}, true},
      {{-5, -5, 5, 5}, true},
      {{10, 10, 10, 56}, false},  // no width
      {{10, 10, 56, 9}, false},   // upside down
      {{0, 0, maxGlyphBitmapSide, 20}, true},
      {{0, 0, maxGlyphBitmapSide + 1, 20}, false},
      {{INT_MIN, 0, INT_MAX, 20}, false},  // the width would overflow 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyphRectDrawable(c.rect), c.drawable)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
}

TEST(GlyphText, TextureIsTheBitmapSizeOrTheNextPowersOfTwo) {
  EXPECT_EQ(glyphTextureSize(46, 46, false).width, 46);
  EXPECT_EQ(glyphTextureSize(46, 46, false).height, 46);
  EXPECT_EQ(glyphTextureSize(46, 20, true).width, 64);
  EXPECT_EQ(glyphTextureSize(46, 20, true).height, 32);
  EXPECT_EQ(glyphTextureSize(64, 1, true).width, 64);
  EXPECT_EQ(glyphTextureSize(64, 1, true).height, 1);
}

TEST(GlyphText, CoverageSpreadsTheGreyLevelsOverTheWholeRange) {
  EXPECT_EQ(glyphCoverageFromGray(0), 0);
  EXPECT_EQ(glyphCoverageFromGray(1), 4);
  EXPECT_EQ(glyphCoverageFromGray(32), 128);
  EXPECT_EQ(glyphCoverageFromGray(63), 251);
  EXPECT_EQ(glyphCoverageFromGray(64), 255);
  EXPECT_EQ(glyphCoverageFromGray(200), 255);  // out of range: full, never wrapped round
}

TEST(GlyphText, QuadPutsEachTexelOnItsPixelCentre) {
  TexturedVertex v[4];
  glyphQuad({10, 20, 56, 40}, {64, 32}, 0xFF112233u, v);
  // Corners half a pixel up and left of the rectangle's, so pixel (10, 20)'s centre
  // (10.5 screen space after the shift) samples the middle of texel (0, 0).
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);
  EXPECT_FLOAT_EQ(v[0].y, 19.5f);
  EXPECT_FLOAT_EQ(v[3].x, 55.5f);
  EXPECT_FLOAT_EQ(v[3].y, 39.5f);
  // The bitmap fills 46 x 20 of the 64 x 32 texture.
  EXPECT_FLOAT_EQ(v[3].u, 46.0f / 64.0f);
  EXPECT_FLOAT_EQ(v[3].v, 20.0f / 32.0f);
  EXPECT_FLOAT_EQ(v[1].u, 46.0f / 64.0f);
  EXPECT_FLOAT_EQ(v[1].v, 0.0f);
  EXPECT_FLOAT_EQ(v[2].u, 0.0f);
  EXPECT_FLOAT_EQ(v[2].v, 20.0f / 32.0f);
  for (const TexturedVertex& vertex : v) {
    EXPECT_EQ(vertex.color, 0xFF112233u);
    EXPECT_FLOAT_EQ(vertex.z, 1.0f);
    EXPECT_FLOAT_EQ(vertex.rhw, 1.0f);
  }
}

TEST(GlyphText, KeysTellTextFontAndSizeApart) {
  std::set<GlyphKey> keys = {
      {L"A", false, 46, 46}, {L"A", true, 46, 46}, {L"A", false, 47, 46},
      {L"A", false, 46, 47}, {L"a", false, 46, 46}, {L"A", false, 46, 46},
  };
  EXPECT_EQ(keys.size(), 5u);
}

}  // namespace
