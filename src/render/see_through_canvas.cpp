// Drawing off the colour key: the clear colour becomes the key, every other colour that
// equals it moves one step.
#include "render/see_through_canvas.h"

#include "render/canvas_in_front.h"

namespace {

// Stands in front of another canvas and keeps drawn colours apart from the frame's clear colour.
// beginFrame records that colour as the key before passing it on, so it has to run before the draw
// calls, which test their colours against it and send colorOffKey's result to the inner canvas.
SeeThroughCanvas& wrapperOf(void* target) { return *static_cast<SeeThroughCanvas*>(target); }

constexpr uint32_t rgbBits = 0x00FFFFFFu;

bool onKey(uint32_t color, uint32_t key) { return ((color ^ key) & rgbBits) == 0; }

void beginFrame(void* target, uint32_t clearColor) {
  SeeThroughCanvas& w = wrapperOf(target);
  w.key = clearColor;
  w.inner.beginFrame(w.inner.target, clearColor);
}

void drawVertices(void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                  int primitiveCount) {
  SeeThroughCanvas& w = wrapperOf(target);
  bool anyOnKey = false;
  // A null list skips the scan and is passed on as it came. The copy into moved is made only on a
  // match.
  for (int i = 0; vertices && i < vertexCount && !anyOnKey; ++i) anyOnKey = onKey(vertices[i].color, w.key);
  if (anyOnKey) {
    w.moved.assign(vertices, vertices + vertexCount);
    for (ScreenVertex& v : w.moved) v.color = colorOffKey(v.color, w.key);
    vertices = w.moved.data();
  }
  w.inner.drawVertices(w.inner.target, kind, vertices, vertexCount, primitiveCount);
}

void drawLabel(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont, uint32_t color) {
  SeeThroughCanvas& w = wrapperOf(target);
  w.inner.drawLabel(w.inner.target, text, rect, smallFont, colorOffKey(color, w.key));
}

}  // namespace

uint32_t colorOffKey(uint32_t color, uint32_t key) {
  if (!onKey(color, key)) return color;
  // With key 0x102030, 0xFF102030 becomes 0xFF102031. Blue 255 goes down to 254, because 256 would
  // spill into green.
  const uint32_t blue = color & 0xFF;
  return (color & ~0xFFu) | (blue == 0xFF ? blue - 1 : blue + 1);
}

Canvas seeThroughCanvas(SeeThroughCanvas& wrapper) {
  Canvas canvas = canvasInFront(wrapper);
  canvas.beginFrame = beginFrame;
  canvas.drawVertices = drawVertices;
  canvas.drawLabel = drawLabel;
  return canvas;
}
