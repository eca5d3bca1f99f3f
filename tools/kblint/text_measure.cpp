// kblint's label fonts and label lines: faces found through fontconfig, sized and laid out
// as GDI sizes and lays out the program's labels, a fallback face for missing glyphs, and
// the checker's measure.
#include "text_measure.h"

#include <cairo-ft.h>
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

#include "config/config_store.h"
#include "layout/layout_check.h"
#include "platform/text_encoding.h"
#include "render/font_settings.h"
#include "render/glyph_fallback.h"

namespace {

// What a font width is the average of: the advance of the small letters.
constexpr char averagedLetters[] = "abcdefghijklmnopqrstuvwxyz";

// The library is started once, on the first call, and kept for the rest of the run. A failed start
// is remembered as null, which findFace checks before it opens a font file.
FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Each handle is tested because findFace may return a partly filled Face. The reset at the end
// makes a second call do nothing.
void releaseFace(Face& f) {
  if (f.face) cairo_font_face_destroy(f.face);
  if (f.ft) FT_Done_Face(f.ft);
  if (f.pattern) FcPatternDestroy(f.pattern);
  f = Face{};
}

Face findFace(const std::string& family) {
  Face f;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!wanted) return f;
  // FcFontMatch needs the configuration's substitutions and then the defaults applied to the
  // pattern first. It returns the nearest font, so the family found may differ from the one asked
  // for.
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result;
  f.pattern = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (!f.pattern) return f;
  FcPatternGetCharSet(f.pattern, FC_CHARSET, 0, &f.charset);
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* found = nullptr;
  if (FcPatternGetString(f.pattern, FC_FAMILY, 0, &found) == FcResultMatch) f.family = reinterpret_cast<char*>(found);
  FcPatternGetInteger(f.pattern, FC_INDEX, 0, &index);
  // When the file cannot be opened, `pattern` and `family` stay filled while `ft` and `face` are
  // null, so callers must test those two.
  if (FcPatternGetString(f.pattern, FC_FILE, 0, &file) != FcResultMatch || !freetype() ||
      FT_New_Face(freetype(), reinterpret_cast<const char*>(file), index, &f.ft) != 0) {
    f.ft = nullptr;
    return f;
  }
  f.face = cairo_ft_font_face_create_for_pattern(f.pattern);
  return f;
}

// MulDiv's rounding: to the nearest, halves away from zero.
int32_t mulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t product = a * b;
  const int64_t half = (c > 0 ? c : -c) / 2;
  return static_cast<int32_t>(((product < 0) != (c < 0) ? product - half : product + half) / c);
}

// The cell of the face in font units: the Windows metrics where the font has them.
int64_t cellUnits(FT_Face ft) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) return os2->usWinAscent + os2->usWinDescent;
  // The descender is normally negative, so subtracting it adds the depth: 1900 - (-500) = 2400.
  return ft->ascender - ft->descender;
}

// Makes the same choice of metrics as cellUnits. makeFont subtracts this from the cell to get the
// descent, so both must come from the same table.
int64_t ascentUnits(FT_Face ft) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) return os2->usWinAscent;
  return ft->ascender;
}

// The advance of a glyph in whole pixels at the font's em and stretch, as GDI rounds it.
int32_t glyphAdvance(const LabelFont& font, const Face& face, unsigned long index) {
  // Unscaled advances are in font units, so the result does not depend on the size last set on the
  // face.
  FT_Fixed units = 0;
  if (FT_Get_Advance(face.ft, static_cast<FT_UInt>(index), FT_LOAD_NO_SCALE, &units) != 0) return 0;
  // The stretch is applied before rounding: 1139 units at em 14 in a 2048-unit font give 7.79, so
  // 8 pixels; with a stretch of 1.5 they give 11.68, so 12.
  return static_cast<int32_t>(std::lround(static_cast<double>(units) * font.em * font.xScale / face.ft->units_per_EM));
}

// FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel. This changes state held in
// the shared FT_Face, even though `face` is const.
void sizeFace(const LabelFont& font, const Face& face) {
  FT_Set_Char_Size(face.ft, static_cast<FT_F26Dot6>(std::lround(font.em * font.xScale * 64)),
                   static_cast<FT_F26Dot6>(font.em) * 64, 72, 72);
}

std::unique_ptr<LabelFont> makeFont(const std::wstring& name, int32_t size, int32_t width) {
  auto font = std::make_unique<LabelFont>();
  std::string family = wideToUtf8(name);
  font->primary = findFace(family);
  font->description = family + " " + std::to_string(size);
  auto lookedIn = [](const std::string& asked, const Face& found) {
    return asked + (found.family.empty() ? " (not found here)"
                    : found.family == asked ? std::string() : " (" + found.family + " here)");
  };
  font->fontsLookedIn = lookedIn(family, font->primary);
  // Fallbacks that were not found are kept too, with a null `ft` that layOutLabel skips.
  for (const wchar_t* name : glyphFallbackFonts) {
    font->fallbacks.push_back(findFace(wideToUtf8(name)));
    font->fontsLookedIn += ", " + lookedIn(wideToUtf8(name), font->fallbacks.back());
  }
  FT_Face ft = font->primary.ft;
  // The caller still gets a font object, with its description but with zero ascent and descent,
  // and has to test `primary`.
  if (!font->primary.face || !ft) return font;
  const int64_t cell = cellUnits(ft);
  // Size 16 with 2048 units per em and a 2400-unit cell gives 13.65, so an em of 14. Size 0
  // matches neither case and keeps the default em.
  if (size > 0 && cell > 0) font->em = mulDiv(ft->units_per_EM, size, cell);
  if (size < 0) font->em = -size;
  if (font->em < 1) font->em = 1;
  // The em must be settled and xScale still 1 here, since glyphAdvance uses both. If the 26
  // letters add up to 182 pixels, the average is 7, and a width of 14 gives a stretch of 2. The
  // width's sign is ignored.
  if (width != 0) {
    int32_t letters = 0;
    for (const char* c = averagedLetters; *c; ++c)
      letters += glyphAdvance(*font, font->primary, FT_Get_Char_Index(ft, static_cast<FT_ULong>(*c)));
    const double average = letters / static_cast<double>(sizeof averagedLetters - 1);
    if (average > 0) font->xScale = std::abs(static_cast<double>(width)) / average;
  }
  font->ascent = mulDiv(ascentUnits(ft), font->em, ft->units_per_EM);
  font->descent = mulDiv(cell - ascentUnits(ft), font->em, ft->units_per_EM);
  return font;
}

}  // namespace

LabelFont::~LabelFont() {
  releaseFace(primary);
  for (Face& face : fallbacks) releaseFace(face);
}

LabelFonts loadLabelFonts(const ConfigStore& store) {
  const FontSettings large = readLargeFontSettings(store), small = readSmallFontSettings(store);
  LabelFonts fonts;
  fonts.large = makeFont(large.name, large.height, large.width);
  fonts.small = makeFont(small.name, small.height, small.width);
  return fonts;
}

void setFont(cairo_t* cr, const LabelFont& font, const Face& face) {
  cairo_set_font_face(cr, face.face);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, font.em * font.xScale, font.em);
  cairo_set_font_matrix(cr, &m);
}

// The glyphs point to faces inside `font`, so the line must not outlive it. Without a primary face
// the line is empty and has no advance.
LabelLine layOutLabel(const LabelFont& font, const std::wstring& text) {
  LabelLine line;
  if (!font.primary.ft) return line;
  for (size_t i = 0; i < text.size(); ++i) {
    // For example, D83D followed by DE00 becomes 1F600, and the second half is consumed. A half
    // without its partner is looked up as it is.
    uint32_t c = static_cast<uint32_t>(text[i]);
    // A character above U+FFFF may come as the two halves of its UTF-16 pair.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && static_cast<uint32_t>(text[i + 1]) >= 0xDC00 &&
        static_cast<uint32_t>(text[i + 1]) < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
    const Face* face = &font.primary;
    // Index 0 means the face has no glyph, so the loop below stops at the first fallback that has
    // one.
    unsigned long index = FT_Get_Char_Index(font.primary.ft, c);
    for (size_t f = 0; index == 0 && f < font.fallbacks.size(); ++f) {
      const unsigned long other = font.fallbacks[f].ft ? FT_Get_Char_Index(font.fallbacks[f].ft, c) : 0;
      if (other != 0) face = &font.fallbacks[f], index = other;
    }
    // None has it: the chosen face's empty box stands for it.
    if (index == 0) line.missing.push_back(c);
    line.glyphs.push_back(PlacedGlyph{face, index, line.advance});
    // A fallback glyph is measured with its own face but at the em and stretch of the chosen font.
    line.advance += glyphAdvance(font, *face, index);
  }
  return line;
}

LabelInk inkOf(const LabelFont& font, const LabelLine& line) {
  LabelInk ink;
  ink.advance = line.advance;
  ink.missing = line.missing;
  if (!line.missing.empty()) ink.fontsLookedIn = font.fontsLookedIn;
  ink.cellHeight = font.ascent + font.descent;
  ink.ascent = font.ascent;
  for (const PlacedGlyph& g : line.glyphs) {
    // Neighbouring glyphs may come from different faces, and each face holds its own size, so it
    // is set before every load.
    sizeFace(font, *g.face);
    if (FT_Load_Glyph(g.face->ft, static_cast<FT_UInt>(g.index), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      continue;
    const FT_Glyph_Metrics& m = g.face->ft->glyph->metrics;
    if (m.width <= 0 || m.height <= 0) continue;  // a space
    // Metrics are in 1/64 pixel, and y grows downwards from the baseline: a bearing of 640 and a
    // height of 768 give top -10 and bottom 2.
    const double left = g.penX + m.horiBearingX / 64.0, right = left + m.width / 64.0;
    const double top = -m.horiBearingY / 64.0, bottom = top + m.height / 64.0;
    // The first inked glyph sets the box; merging it with the initial values could stretch the box
    // to the origin.
    if (!ink.hasInk) {
      ink.left = left, ink.right = right, ink.top = top, ink.bottom = bottom;
      ink.hasInk = true;
      continue;
    }
    ink.left = std::min(ink.left, left), ink.right = std::max(ink.right, right);
    ink.top = std::min(ink.top, top), ink.bottom = std::max(ink.bottom, bottom);
  }
  return ink;
}

void configureLabelMeasure(const ConfigStore& store, LayoutCheckOptions& options) {
  // The measuring function shares ownership of the fonts, which keeps them alive after this
  // function returns.
  auto fonts = std::make_shared<LabelFonts>(loadLabelFonts(store));
  if (!fonts->large->primary.face || !fonts->small->primary.face) return;
  options.largeFontName = fonts->large->description;
  options.smallFontName = fonts->small->description;
  options.measureLabel = [fonts](const std::wstring& label, bool smallFont) {
    const LabelFont& font = fonts->of(smallFont);
    return inkOf(font, layOutLabel(font, label));
  };
}
