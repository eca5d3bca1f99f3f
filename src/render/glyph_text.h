// The portable decisions of Keyvista's own label text path, used when D3DX is missing or its
// fonts cannot make glyphs: each label is rasterised by GDI into a bitmap the size of its
// key rectangle and drawn as one textured quad, cached by what it shows.
#pragma once
#include <cstdint>
#include <string>

#include "render/canvas.h"

// What a cached label bitmap shows: the same text, font and rectangle size give the same pixels.
struct GlyphKey {
  std::wstring text;
  bool smallFont = false;
  int32_t width = 0;
  int32_t height = 0;
};
bool operator<(const GlyphKey& a, const GlyphKey& b);

// Cached bitmaps at most; past that the cache starts over (a scroll counter makes new
// texts without end).
constexpr size_t maxGlyphTextures = 512;
// A rectangle side beyond this is left out rather than drawn (no texture that large).
constexpr int32_t maxGlyphBitmapSide = 4096;

// Whether a label rectangle can be drawn: both sides from 1 to maxGlyphBitmapSide.
bool glyphRectDrawable(const LabelRect& rect);

struct TextureSize {
  int32_t width = 0;
  int32_t height = 0;
};
// The texture holding a width x height bitmap: the same size, or the next powers of two
// on a device that takes only those.
TextureSize glyphTextureSize(int32_t width, int32_t height, bool powerOfTwoOnly);

// The label's opacity (0 to 255) from one of the 65 grey levels (0 to 64) of a glyph outline
// that GDI rasterised; levels beyond 64 count as full.
uint8_t glyphCoverageFromGray(uint8_t level);

// A screen-space vertex with one texture coordinate (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1).
struct TexturedVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

// The triangle strip (4 vertices) that puts texel (i, j) of a bitmap of the rectangle's size
// exactly on pixel (left + i, top + j): Direct3D 9 samples at pixel centres, hence the half
// pixel. `texture` is the texture's own size, which may be larger than the bitmap.
void glyphQuad(const LabelRect& rect, TextureSize texture, uint32_t color, TexturedVertex out[4]);
