// Label glyphs rasterised by GDI, as D3DX rasterises them for its fonts: a GDI font made
// from the same values, glyph outlines in 65 grey levels, the line centred on its advance
// width and the font's cell height and clipped to the label's rectangle. Any renderer that
// draws its own label text takes its coverage from here.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "render/font_settings.h"
#include "render/glyph_fallback.h"
#include "render/glyph_text.h"

struct GlyphRaster {
  HFONT fonts[2] = {nullptr, nullptr};  // large, small; null where no font was asked for
  // Each slot's font in the faces of glyphFallbackFonts (render/glyph_fallback.h), made when
  // a label first needs one.
  HFONT fallbacks[2][glyphFallbackCount] = {};
  HDC dc = nullptr;  // memory DC the fonts are selected into while glyphs are rasterised
};

// Makes the GDI font for one slot (the arguments D3DXCreateFontW gets: weight 1, default
// charset, precision and quality, variable pitch), replacing the slot's earlier font.
// False when GDI cannot make it.
bool createRasterFont(GlyphRaster& raster, bool smallFont, const FontSettings& font);
bool rasterHasFont(const GlyphRaster& raster, bool smallFont);
// The label's coverage, 0 to 255 per pixel, key.width x key.height bytes row by row. A
// character the slot's font lacks is drawn from the first fallback font that has it.
// False when the slot has no font or GDI cannot lay the line out.
bool rasteriseLabel(GlyphRaster& raster, const GlyphKey& key, std::vector<uint8_t>& coverage);
// Deletes the fonts and the DC; safe on an empty raster.
void releaseGlyphRaster(GlyphRaster& raster);
