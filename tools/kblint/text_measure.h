// The two label fonts of kblint, made on FreeType through fontconfig as D3DX makes the
// program's, and the width a label takes in them: what the checker measures labels with and
// the Cairo canvas draws them with.
#pragma once
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ConfigStore;
struct LayoutCheckOptions;

// One face found by fontconfig and the characters it has glyphs for.
struct Face {
  cairo_font_face_t* face = nullptr;
  FcCharSet* charset = nullptr;  // owned by `pattern`
  FcPattern* pattern = nullptr;
};

// The program's font as D3DX makes it: a positive size is the height of the character
// cell (ascent plus descent), a negative one the em height; a width other than 0 is the
// average character width, which stretches the glyphs sideways.
struct LabelFont {
  Face primary, fallback;  // the fallback draws what the chosen face has no glyph for
  double em = 16;
  double xScale = 1;
  double ascent = 0, descent = 0;  // in pixels at `em`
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
LabelFonts loadLabelFonts(cairo_t* cr, const ConfigStore& store);

// Runs of characters that one face draws, as UTF-8.
struct Run {
  const Face* face;
  std::string text;
};
std::vector<Run> runsOf(const LabelFont& font, const std::wstring& text);

// Makes `face` of `font` the current font of `cr`, at the font's size and stretch.
void setFont(cairo_t* cr, const LabelFont& font, const Face& face);

// The width of the runs drawn one after the other.
double advanceOf(cairo_t* cr, const LabelFont& font, const std::vector<Run>& runs);

// Lets the check measure labels with the two fonts of the settings; leaves `options` as it
// is when either font cannot be found.
void configureLabelMeasure(const ConfigStore& store, LayoutCheckOptions& options);
