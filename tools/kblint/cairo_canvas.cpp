// The Cairo canvas: triangles filled with Direct3D's colour blending, lines on the pixel
// centres Direct3D lights, and labels centred on whole pixels as the system's text layout
// places them.
#include "cairo_canvas.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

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
  const LabelFont& font = t.fonts.of(smallFont);
  if (!font.primary.face) return;  // no font at all: the program would show no text either
  const LabelLine line = layOutLabel(font, text);
  // One line centred both ways in whole pixels, as the program's text layout places it.
  const int32_t x = rect.left + ((rect.right - rect.left) - line.advance) / 2;
  const int32_t baseline = rect.top + ((rect.bottom - rect.top) - (font.ascent + font.descent)) / 2 + font.ascent;
  cairo_save(t.cr);
  cairo_rectangle(t.cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_clip(t.cr);
  cairo_set_antialias(t.cr, CAIRO_ANTIALIAS_GRAY);
  setColor(t.cr, color);
  for (const PlacedGlyph& g : line.glyphs) {
    setFont(t.cr, font, *g.face);
    cairo_glyph_t glyph{g.index, static_cast<double>(x + g.penX), static_cast<double>(baseline)};
    cairo_show_glyphs(t.cr, &glyph, 1);
  }
  cairo_restore(t.cr);
}

// A picture has nothing to present: png_render.h writes the surface once the frame is drawn.
void present(void*) {}

}  // namespace

Canvas cairoCanvas(CairoTarget& target) {
  Canvas canvas;
  canvas.target = &target;
  canvas.beginFrame = beginFrame;
  canvas.drawVertices = drawVertices;
  canvas.drawLabel = drawLabel;
  canvas.present = present;
  return canvas;
}
