// Label glyphs rasterised by GDI into a coverage bitmap, laid out as D3DX lays out DrawText,
// a character the font lacks taken from a fallback font.
#include "render/glyph_raster_win32.h"

#include <cwchar>

namespace {

int slot(bool smallFont) { return smallFont ? 1 : 0; }

struct Glyph {
  GLYPHMETRICS metrics;
  std::vector<uint8_t> gray;  // rows of ((width + 3) & ~3) bytes, levels 0 to 64
};

// The slot's font in the fallback face `which`: the same height, width and weight.
HFONT fallbackFont(GlyphRaster& raster, int fontSlot, size_t which) {
  HFONT& made = raster.fallbacks[fontSlot][which];
  if (made) return made;
  LOGFONTW font{};
  if (!GetObjectW(raster.fonts[fontSlot], sizeof font, &font)) return nullptr;
  wcsncpy(font.lfFaceName, glyphFallbackFonts[which], LF_FACESIZE - 1);
  font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  made = CreateFontIndirectW(&font);
  return made;
}

void releaseFallbackFonts(GlyphRaster& raster, int fontSlot) {
  for (HFONT& font : raster.fallbacks[fontSlot]) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
}

// A glyph the label's font does not have comes from the first fallback font that has it
// (a face Windows lacks gives GDI's nearest font, which is asked the same way); with none
// that has it, the font's own empty box stands for it.
struct GlyphSource {
  HFONT font;
  WORD index;
};

GlyphSource glyphSource(GlyphRaster& raster, int fontSlot, wchar_t c, WORD index) {
  constexpr WORD missing = 0xFFFF;  // GGI_MARK_NONEXISTING_GLYPHS
  if (index != missing) return GlyphSource{raster.fonts[fontSlot], index};
  for (size_t which = 0; which < std::size(glyphFallbackFonts); ++which) {
    HFONT font = fallbackFont(raster, fontSlot, which);
    WORD other = missing;
    if (!font) continue;
    SelectObject(raster.dc, font);
    const bool found =
        GetGlyphIndicesW(raster.dc, &c, 1, &other, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR && other != missing;
    SelectObject(raster.dc, raster.fonts[fontSlot]);
    if (found) return GlyphSource{font, other};
  }
  return GlyphSource{raster.fonts[fontSlot], 0};
}

}  // namespace

bool createRasterFont(GlyphRaster& raster, bool smallFont, const FontSettings& font) {
  if (!raster.dc) {
    raster.dc = CreateCompatibleDC(nullptr);
    if (!raster.dc) return false;
  }
  HFONT& handle = raster.fonts[slot(smallFont)];
  releaseFallbackFonts(raster, slot(smallFont));
  if (handle) DeleteObject(handle);
  handle = CreateFontW(font.height, font.width, 0, 0, 1, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, font.name.c_str());
  return handle != nullptr;
}

bool rasterHasFont(const GlyphRaster& raster, bool smallFont) { return raster.fonts[slot(smallFont)] != nullptr; }

bool rasteriseLabel(GlyphRaster& raster, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  const int fontSlot = slot(key.smallFont);
  HFONT font = raster.fonts[fontSlot];
  if (!raster.dc || !font) return false;
  HGDIOBJ previousFont = SelectObject(raster.dc, font);
  TEXTMETRICW text;
  std::vector<WORD> indices(key.text.size());
  bool ok = GetTextMetricsW(raster.dc, &text) &&
            GetGlyphIndicesW(raster.dc, key.text.c_str(), static_cast<int>(key.text.size()), indices.data(),
                             GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  std::vector<Glyph> glyphs;
  int32_t lineWidth = 0;
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  for (size_t i = 0; ok && i < indices.size(); ++i) {
    Glyph glyph;
    const GlyphSource source = glyphSource(raster, fontSlot, key.text[i], indices[i]);
    SelectObject(raster.dc, source.font);
    const UINT format = GGO_GLYPH_INDEX | GGO_GRAY8_BITMAP;
    DWORD bytes = GetGlyphOutlineW(raster.dc, source.index, format, &glyph.metrics, 0, nullptr, &identity);
    if (bytes != GDI_ERROR && bytes > 0) {
      glyph.gray.resize(bytes);
      if (GetGlyphOutlineW(raster.dc, source.index, format, &glyph.metrics, bytes, glyph.gray.data(), &identity) ==
          GDI_ERROR)
        glyph.gray.clear();
    }
    SelectObject(raster.dc, font);
    if (bytes == GDI_ERROR) continue;  // no outline: the glyph is left out
    lineWidth += glyph.metrics.gmCellIncX;
    glyphs.push_back(std::move(glyph));
  }
  SelectObject(raster.dc, previousFont);
  if (!ok) return false;

  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  int32_t penX = (key.width - lineWidth) / 2;
  int32_t baseline = (key.height - text.tmHeight) / 2 + text.tmAscent;
  for (const Glyph& glyph : glyphs) {
    const GLYPHMETRICS& m = glyph.metrics;
    int32_t pitch = (static_cast<int32_t>(m.gmBlackBoxX) + 3) & ~3;
    int32_t left = penX + m.gmptGlyphOrigin.x;
    int32_t top = baseline - m.gmptGlyphOrigin.y;
    if (!glyph.gray.empty() && static_cast<size_t>(pitch) * m.gmBlackBoxY <= glyph.gray.size()) {
      for (int32_t row = 0; row < static_cast<int32_t>(m.gmBlackBoxY); ++row) {
        int32_t y = top + row;
        if (y < 0 || y >= key.height) continue;
        for (int32_t column = 0; column < static_cast<int32_t>(m.gmBlackBoxX); ++column) {
          int32_t x = left + column;
          if (x < 0 || x >= key.width) continue;
          uint8_t level = glyph.gray[static_cast<size_t>(row) * pitch + column];
          uint8_t& out = coverage[static_cast<size_t>(y) * key.width + x];
          uint8_t alpha = glyphCoverageFromGray(level);
          if (alpha > out) out = alpha;  // overlapping glyphs: the darker wins
        }
      }
    }
    penX += m.gmCellIncX;
  }
  return true;
}

void releaseGlyphRaster(GlyphRaster& raster) {
  releaseFallbackFonts(raster, 0);
  releaseFallbackFonts(raster, 1);
  for (HFONT& font : raster.fonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
  if (raster.dc) DeleteDC(raster.dc);
  raster.dc = nullptr;
}
