// The two label fonts of kblint, found through fontconfig and read with FreeType, sized and
// laid out as GDI lays out the program's labels: what the checker measures labels with and
// the Cairo canvas draws them with.
#pragma once
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ConfigStore;
struct LayoutCheckOptions;
struct LabelInk;

// One face found by fontconfig and the characters it has glyphs for.
struct Face {
  cairo_font_face_t* face = nullptr;
  FcCharSet* charset = nullptr;  // owned by `pattern`
  FcPattern* pattern = nullptr;
  FT_Face ft = nullptr;
  std::string family;  // the family fontconfig found (on Linux often a stand-in for the asked one)
};

// The program's font as GDI makes it: a positive size is the height of the character cell,
// and the em is that height times the font's em over its cell (usWinAscent + usWinDescent),
// rounded to whole pixels; a negative size is the em itself. A width other than 0 is the
// average character width, which stretches the glyphs sideways.
struct LabelFont {
  Face primary;
  // The faces found for the program's fallback fonts (render/glyph_fallback.h), in its
  // order: they draw what the chosen face has no glyph for, as the program's own text does.
  std::vector<Face> fallbacks;
  // "Arial (Liberation Sans here), Segoe UI Symbol (DejaVu Sans here), ...": the fonts asked
  // for and what fontconfig found for them on this machine.
  std::string fontsLookedIn;
  int32_t em = 16;
  double xScale = 1;
  int32_t ascent = 0, descent = 0;  // the cell above and below the baseline, whole pixels
  std::string description;
  LabelFont() = default;
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;
  ~LabelFont();
};

// The large and the small label font of the settings.
struct LabelFonts {
  std::unique_ptr<LabelFont> large, small;
  const LabelFont& of(bool smallFont) const { return smallFont ? *small : *large; }
};
LabelFonts loadLabelFonts(const ConfigStore& store);

// One glyph of a label line: its face and index, and where its pen starts (whole pixels
// from the line's start), as GDI places glyphs: each advance rounded, no kerning.
struct PlacedGlyph {
  const Face* face;
  unsigned long index;
  int32_t penX;
};
struct LabelLine {
  std::vector<PlacedGlyph> glyphs;
  int32_t advance = 0;
  std::u32string missing;  // characters none of the fonts has
};
LabelLine layOutLabel(const LabelFont& font, const std::wstring& text);

// The line's advance and the box its ink covers (from the line's start and the baseline).
LabelInk inkOf(const LabelFont& font, const LabelLine& line);

// Makes `face` of `font` the current font of `cr`, at the font's em and stretch.
void setFont(cairo_t* cr, const LabelFont& font, const Face& face);

// Lets the check measure labels with the two fonts of the settings; leaves `options` as it
// is when either font cannot be found.
void configureLabelMeasure(const ConfigStore& store, LayoutCheckOptions& options);
