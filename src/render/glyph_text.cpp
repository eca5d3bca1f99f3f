// The portable part of Keyvista's own label text: which rectangles can be drawn, texture
// sizes, coverage from GDI's gray levels and the textured quad.
#include "render/glyph_text.h"

#include <tuple>

bool operator<(const GlyphKey& a, const GlyphKey& b) {
  return std::tie(a.smallFont, a.width, a.height, a.text) < std::tie(b.smallFont, b.width, b.height, b.text);
}

bool glyphRectDrawable(const LabelRect& rect) {
  // Differences in 64 bits: a rectangle from the file may span the whole 32-bit range.
  int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  return width >= 1 && height >= 1 && width <= maxGlyphBitmapSide && height <= maxGlyphBitmapSide;
}

namespace {

int32_t nextPowerOfTwo(int32_t value) {
  int32_t power = 1;
  while (power < value) power *= 2;
  return power;
}

}  // namespace

TextureSize glyphTextureSize(int32_t width, int32_t height, bool powerOfTwoOnly) {
  if (!powerOfTwoOnly) return {width, height};
  return {nextPowerOfTwo(width), nextPowerOfTwo(height)};
}

uint8_t glyphCoverageFromGray(uint8_t level) {
  if (level >= 64) return 255;
  return static_cast<uint8_t>((static_cast<unsigned>(level) * 255 + 32) / 64);
}

void glyphQuad(const LabelRect& rect, TextureSize texture, uint32_t color, TexturedVertex out[4]) {
  float width = static_cast<float>(rect.right - rect.left);
  float height = static_cast<float>(rect.bottom - rect.top);
  float left = static_cast<float>(rect.left) - 0.5f;
  float top = static_cast<float>(rect.top) - 0.5f;
  float u = width / static_cast<float>(texture.width);
  float v = height / static_cast<float>(texture.height);
  out[0] = {left, top, 1.0f, 1.0f, color, 0.0f, 0.0f};
  out[1] = {left + width, top, 1.0f, 1.0f, color, u, 0.0f};
  out[2] = {left, top + height, 1.0f, 1.0f, color, 0.0f, v};
  out[3] = {left + width, top + height, 1.0f, 1.0f, color, u, v};
}
