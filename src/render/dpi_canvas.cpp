// The canvas that scales shapes and label rectangles to the monitor before the inner one draws.
#include "render/dpi_canvas.h"

#include "render/canvas_in_front.h"
#include "render/display_scale.h"

namespace {

DpiCanvas& wrapperOf(void* target) { return *static_cast<DpiCanvas*>(target); }

void drawVertices(void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                  int primitiveCount) {
  DpiCanvas& w = wrapperOf(target);
  // The caller's vertices stay unchanged because the scaling is done on a copy. Each call
  // overwrites that copy, so the pointer handed on is good only until the next one. At scale 1.25
  // a vertex at x = 40 goes on at 50.
  if (w.scale != 1.0f && vertices && vertexCount > 0) {
    w.scaled.assign(vertices, vertices + vertexCount);
    scaleVertexPositions(w.scaled.data(), vertexCount, w.scale);
    vertices = w.scaled.data();
  }
  w.inner.drawVertices(w.inner.target, kind, vertices, vertexCount, primitiveCount);
}

void drawLabel(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont, uint32_t color) {
  DpiCanvas& w = wrapperOf(target);
  // Each edge is rounded by itself, so labels that share an edge still share it: at 1.25, edges 10
  // and 21 become 13 and 26.
  w.inner.drawLabel(w.inner.target, text, scaleLabelRect(rect, w.scale), smallFont, color);
}

}  // namespace

Canvas dpiCanvas(DpiCanvas& wrapper) {
  Canvas canvas = canvasInFront(wrapper);
  canvas.drawVertices = drawVertices;
  canvas.drawLabel = drawLabel;
  return canvas;
}
