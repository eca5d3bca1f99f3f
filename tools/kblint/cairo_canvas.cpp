#include "cairo_canvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"
#include "platform/text_encoding.h"
#include "render/canvas.h"
#include "render/font_settings.h"
#include "render/frame.h"

namespace {

// One face found by fontconfig and the characters it has glyphs for.
struct Face {
  cairo_font_face_t* face = nullptr;
  FcCharSet* charset = nullptr;  // owned by `pattern`
  FcPattern* pattern = nullptr;
};

void releaseFace(Face& f) {
  if (f.face) cairo_font_face_destroy(f.face);
  if (f.pattern) FcPatternDestroy(f.pattern);
  f = Face{};
}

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

// The program's font as D3DX makes it: a positive size is the height of the character
// cell (ascent plus descent), a negative one the em height; a width other than 0 is the
// average character width, which stretches the glyphs sideways.
struct LabelFont {
  Face primary, fallback;  // the fallback draws what the chosen face has no glyph for
  double em = 16;
  double xScale = 1;
  double ascent = 0, descent = 0;  // in pixels at `em`
  std::string description;
  ~LabelFont() {
    releaseFace(primary);
    releaseFace(fallback);
  }
};

void setFont(cairo_t* cr, const LabelFont& font, const Face& face) {
  cairo_set_font_face(cr, face.face);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, font.em * font.xScale, font.em);
  cairo_set_font_matrix(cr, &m);
}

std::unique_ptr<LabelFont> makeFont(cairo_t* cr, const std::wstring& name, int32_t size, int32_t width) {
  auto font = std::make_unique<LabelFont>();
  std::string family = wideToUtf8(name);
  font->primary = findFace(family);
  font->fallback = findFace("DejaVu Sans");
  font->description = family + " " + std::to_string(size);
  if (!font->primary.face) return font;

  setFont(cr, *font, font->primary);  // at em 16, to learn the proportions
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  const double cellPerEm = (extents.ascent + extents.descent) / 16.0;
  if (size > 0 && cellPerEm > 0) font->em = size / cellPerEm;
  if (size < 0) font->em = -static_cast<double>(size);
  if (width != 0) {
    setFont(cr, *font, font->primary);
    cairo_text_extents_t letters;
    cairo_text_extents(cr, "abcdefghijklmnopqrstuvwxyz", &letters);
    const double average = letters.x_advance / 26.0;
    if (average > 0) font->xScale = std::abs(static_cast<double>(width)) / average;
  }
  setFont(cr, *font, font->primary);
  cairo_font_extents(cr, &extents);
  font->ascent = extents.ascent;
  font->descent = extents.descent;
  return font;
}

// Runs of characters that one face draws, as UTF-8.
struct Run {
  const Face* face;
  std::string text;
};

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
    advance += e.x_advance;
  }
  return advance;
}

struct CairoTarget {
  cairo_t* cr = nullptr;
  std::unique_ptr<LabelFont> large, small;
};

void setColor(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgb(cr, (argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0, (argb & 0xFF) / 255.0);
}

void fillTriangle(cairo_t* cr, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  if (a.color == b.color && b.color == c.color) {
    setColor(cr, a.color);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, c.x, c.y);
    cairo_close_path(cr);
    cairo_fill(cr);
    return;
  }
  // Colours blended across the triangle, as Direct3D's Gouraud shading does.
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  cairo_mesh_pattern_begin_patch(mesh);
  cairo_mesh_pattern_move_to(mesh, a.x, a.y);
  cairo_mesh_pattern_line_to(mesh, b.x, b.y);
  cairo_mesh_pattern_line_to(mesh, c.x, c.y);
  const ScreenVertex* corners[3] = {&a, &b, &c};
  for (unsigned i = 0; i < 3; ++i) {
    uint32_t col = corners[i]->color;
    cairo_mesh_pattern_set_corner_color_rgb(mesh, i, (col >> 16 & 0xFF) / 255.0, (col >> 8 & 0xFF) / 255.0,
                                            (col & 0xFF) / 255.0);
  }
  cairo_mesh_pattern_end_patch(mesh);
  cairo_set_source(cr, mesh);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(mesh);
}

CairoTarget& self(void* target) { return *static_cast<CairoTarget*>(target); }

void beginFrame(void* target, uint32_t clearColor) {
  cairo_t* cr = self(target).cr;
  setColor(cr, clearColor);
  cairo_paint(cr);
}

// Any number of vertices; a primitive count beyond what the list holds draws what it can.
void drawVertices(void* target, PrimitiveKind kind, const ScreenVertex* v, int vertexCount, int primitiveCount) {
  cairo_t* cr = self(target).cr;
  if (!v || vertexCount <= 0 || primitiveCount <= 0) return;
  switch (kind) {
    case PrimitiveKind::TriangleStrip:
      for (int i = 0; i < primitiveCount && i + 2 < vertexCount; ++i) fillTriangle(cr, v[i], v[i + 1], v[i + 2]);
      break;
    case PrimitiveKind::TriangleList:
      for (int i = 0; i < primitiveCount && 3 * i + 2 < vertexCount; ++i)
        fillTriangle(cr, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
      break;
    case PrimitiveKind::LineStrip:
      // Direct3D lights the pixel whose centre the line crosses: pixel centres sit at whole
      // coordinates there and half-way in Cairo.
      cairo_set_line_width(cr, 1.0);
      for (int i = 0; i < primitiveCount && i + 1 < vertexCount; ++i) {
        setColor(cr, v[i].color);
        cairo_move_to(cr, v[i].x + 0.5, v[i].y + 0.5);
        cairo_line_to(cr, v[i + 1].x + 0.5, v[i + 1].y + 0.5);
        cairo_stroke(cr);
      }
      break;
  }
}

void drawLabel(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont, uint32_t color) {
  CairoTarget& t = self(target);
  const LabelFont& font = smallFont ? *t.small : *t.large;
  if (!font.primary.face) return;  // no font at all: the program would show no text either
  std::vector<Run> runs = runsOf(font, text);
  const double advance = advanceOf(t.cr, font, runs);
  // One line centred both ways, on whole pixels as the system's text layout places it.
  double x = std::floor(rect.left + ((rect.right - rect.left) - advance) / 2);
  const double cell = font.ascent + font.descent;
  const double top = std::floor(rect.top + ((rect.bottom - rect.top) - cell) / 2);
  cairo_save(t.cr);
  cairo_rectangle(t.cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_clip(t.cr);
  cairo_set_antialias(t.cr, CAIRO_ANTIALIAS_GRAY);
  setColor(t.cr, color);
  for (const Run& run : runs) {
    setFont(t.cr, font, *run.face);
    cairo_move_to(t.cr, x, top + font.ascent);
    cairo_show_text(t.cr, run.text.c_str());
    cairo_text_extents_t e;
    cairo_text_extents(t.cr, run.text.c_str(), &e);
    x += e.x_advance;
  }
  cairo_restore(t.cr);
}

void present(void*) {}

void loadFonts(cairo_t* cr, const ConfigStore& store, CairoTarget& target) {
  const FontSettings large = readLargeFontSettings(store), small = readSmallFontSettings(store);
  target.large = makeFont(cr, large.name, large.height, large.width);
  target.small = makeFont(cr, small.name, small.height, small.width);
}

}  // namespace

bool renderLayout(const RenderRequest& request, const ConfigStore& store, std::string& error) {
  std::unique_ptr<KeyboardLayout> layout = parseLayoutFile(request.layoutPath, true);
  if (!layout) {
    error = "the layout does not parse; kblint check tells where and why";
    return false;
  }
  const double w = std::ceil(std::max(1, layout->width) * request.scale);
  const double h = std::ceil(std::max(1, layout->height) * request.scale);
  if (w > 16384 || h > 16384) {
    error = "the picture would be larger than 16384 pixels on a side";
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
  CairoTarget target;
  target.cr = cairo_create(surface);
  // Direct3D draws the shapes without smoothing.
  cairo_set_antialias(target.cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(target.cr, CAIRO_LINE_CAP_BUTT);
  cairo_scale(target.cr, request.scale, request.scale);
  loadFonts(target.cr, store, target);

  auto input = std::make_unique<InputState>();
  for (int32_t code : request.held) addPressedCode(*input, code);
  input->leftShiftDown = request.shift;

  Canvas canvas;
  canvas.target = &target;
  canvas.beginFrame = beginFrame;
  canvas.drawVertices = drawVertices;
  canvas.drawLabel = drawLabel;
  canvas.present = present;
  composeFrame(canvas, *layout, store, *input, request.capsLock);

  cairo_surface_flush(surface);
  cairo_status_t status = cairo_surface_write_to_png(surface, request.outputPath.c_str());
  target.large.reset();
  target.small.reset();
  cairo_destroy(target.cr);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write ") + request.outputPath + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

void configureLabelMeasure(const ConfigStore& store, LayoutCheckOptions& options) {
  struct Measure {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    CairoTarget fonts;
    ~Measure() {
      fonts.large.reset();
      fonts.small.reset();
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  };
  auto measure = std::make_shared<Measure>();
  loadFonts(measure->cr, store, measure->fonts);
  if (!measure->fonts.large->primary.face || !measure->fonts.small->primary.face) return;
  options.largeFontName = measure->fonts.large->description;
  options.smallFontName = measure->fonts.small->description;
  options.labelWidth = [measure](const std::wstring& label, bool smallFont) {
    const LabelFont& font = smallFont ? *measure->fonts.small : *measure->fonts.large;
    return advanceOf(measure->cr, font, runsOf(font, label));
  };
}
