// kblint's label fonts and label widths: faces found through fontconfig, sized as D3DX sizes
// the program's fonts, a fallback face for missing glyphs, and the checker's measure.
#include "text_measure.h"

#include <cairo-ft.h>

#include <cmath>

#include "config/config_store.h"
#include "layout/layout_check.h"
#include "platform/text_encoding.h"
#include "render/font_settings.h"

namespace {

// What a font width is the average of: the advance of the small letters.
constexpr char averagedLetters[] = "abcdefghijklmnopqrstuvwxyz";
// Less one for the terminating zero, which sizeof counts: 26 letters.
constexpr double averagedLetterCount = sizeof averagedLetters - 1;

// The charset is not freed here because it goes with the pattern. Resetting the face to nulls
// makes a second call harmless.
void releaseFace(Face& f) {
  if (f.face) cairo_font_face_destroy(f.face);
  if (f.pattern) FcPatternDestroy(f.pattern);
  f = Face{};
}

// Fontconfig answers with its nearest match, so a family that is not installed usually still
// yields a face. On failure the face pointer stays null, which callers test. The result owns its
// pattern and face, and releaseFace must run on one copy only.
Face findFace(const std::string& family) {
  Face f;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!wanted) return f;
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result;
  f.pattern = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (!f.pattern) return f;
  FcPatternGetCharSet(f.pattern, FC_CHARSET, 0, &f.charset);
  f.face = cairo_ft_font_face_create_for_pattern(f.pattern);
  return f;
}

// Settles the font in order: em size first, then sideways stretch, then the final ascent and
// descent, since each depends on the one before. Without a primary face it returns early with
// default metrics, but never a null pointer.
std::unique_ptr<LabelFont> makeFont(cairo_t* cr, const std::wstring& name, int32_t size, int32_t width) {
  auto font = std::make_unique<LabelFont>();
  std::string family = wideToUtf8(name);
  font->primary = findFace(family);
  font->fallback = findFace("DejaVu Sans");
  font->description = family + " " + std::to_string(size);
  if (!font->primary.face) return font;

  setFont(cr, *font, font->primary);  // at the first em, to learn the proportions
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  // With a cell of 20 at the starting em of 16 the ratio is 1.25, so a size of 30 gives an em of
  // 24, while -30 gives an em of 30. A size of 0 keeps 16.
  const double cellPerEm = (extents.ascent + extents.descent) / font->em;
  if (size > 0 && cellPerEm > 0) font->em = size / cellPerEm;
  if (size < 0) font->em = -static_cast<double>(size);
  if (width != 0) {
    // Set again because em may have changed. The stretch is still 1, so this measures the natural
    // width: an average of 8 and a wanted width of 6 give 0.75.
    setFont(cr, *font, font->primary);
    cairo_text_extents_t letters;
    cairo_text_extents(cr, averagedLetters, &letters);
    const double average = letters.x_advance / averagedLetterCount;
    if (average > 0) font->xScale = std::abs(static_cast<double>(width)) / average;
  }
  setFont(cr, *font, font->primary);
  cairo_font_extents(cr, &extents);
  font->ascent = extents.ascent;
  font->descent = extents.descent;
  return font;
}

}  // namespace

LabelFont::~LabelFont() {
  releaseFace(primary);
  releaseFace(fallback);
}

LabelFonts loadLabelFonts(cairo_t* cr, const ConfigStore& store) {
  const FontSettings large = readLargeFontSettings(store), small = readSmallFontSettings(store);
  LabelFonts fonts;
  fonts.large = makeFont(cr, large.name, large.height, large.width);
  fonts.small = makeFont(cr, small.name, small.height, small.width);
  return fonts;
}

// The font stays current on the context, so anything measured or drawn next uses it until another
// call.
void setFont(cairo_t* cr, const LabelFont& font, const Face& face) {
  cairo_set_font_face(cr, face.face);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, font.em * font.xScale, font.em);
  cairo_set_font_matrix(cr, &m);
}

// Neighbouring characters with the same face are joined, so a label whose middle character alone
// needs the fallback gives three runs. The runs point into the font and must not outlive it.
std::vector<Run> runsOf(const LabelFont& font, const std::wstring& text) {
  std::vector<Run> runs;
  for (wchar_t c : text) {
    const Face* face = &font.primary;
    if (font.fallback.face && font.primary.charset &&
        !FcCharSetHasChar(font.primary.charset, static_cast<FcChar32>(c)))
      face = &font.fallback;
    std::string utf8 = wideToUtf8(std::wstring(1, c));
    if (!runs.empty() && runs.back().face == face)
      runs.back().text += utf8;
    else
      runs.push_back(Run{face, utf8});
  }
  return runs;
}

double advanceOf(cairo_t* cr, const LabelFont& font, const std::vector<Run>& runs) {
  double advance = 0;
  for (const Run& run : runs) {
    setFont(cr, font, *run.face);
    cairo_text_extents_t e;
    cairo_text_extents(cr, run.text.c_str(), &e);
    // Adds advances rather than inked widths, so spaces count towards the label's width.
    advance += e.x_advance;
  }
  return advance;
}

void configureLabelMeasure(const ConfigStore& store, LayoutCheckOptions& options) {
  // Measuring needs a Cairo context but draws nothing: a one-pixel surface serves.
  struct Measure {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    LabelFonts fonts;
    ~Measure() {
      // Done by hand so the fonts go first; as a member they would outlast the context and surface
      // destroyed below.
      fonts = LabelFonts{};
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  };
  auto measure = std::make_shared<Measure>();
  measure->fonts = loadLabelFonts(measure->cr, store);
  if (!measure->fonts.large->primary.face || !measure->fonts.small->primary.face) return;
  options.largeFontName = measure->fonts.large->description;
  options.smallFontName = measure->fonts.small->description;
  // Capturing the shared pointer keeps the context and fonts alive for as long as a copy of this
  // function exists.
  options.labelWidth = [measure](const std::wstring& label, bool smallFont) {
    const LabelFont& font = measure->fonts.of(smallFont);
    return advanceOf(measure->cr, font, runsOf(font, label));
  };
}
