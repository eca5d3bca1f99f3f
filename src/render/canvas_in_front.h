// A canvas in front of another: a record with the canvas behind it as `inner`, which
// changes some calls on their way (the scale, the colour key) and passes the rest on.
#pragma once
#include <cstdint>
#include <string>

#include "render/canvas.h"

// Every entry passed straight to `wrapper.inner`, the optional ones only where the inner
// canvas has them; the caller then puts in the entries it changes. `wrapper` must outlive
// the canvas.
template <typename Wrapper>
Canvas canvasInFront(Wrapper& wrapper) {
  Canvas canvas;
  canvas.target = &wrapper;
  canvas.beginFrame = [](void* target, uint32_t clearColor) {
    const Canvas& inner = static_cast<Wrapper*>(target)->inner;
    inner.beginFrame(inner.target, clearColor);
  };
  canvas.drawVertices = [](void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                           int primitiveCount) {
    const Canvas& inner = static_cast<Wrapper*>(target)->inner;
    inner.drawVertices(inner.target, kind, vertices, vertexCount, primitiveCount);
  };
  canvas.drawLabel = [](void* target, const std::wstring& text, const LabelRect& rect, bool smallFont,
                        uint32_t color) {
    const Canvas& inner = static_cast<Wrapper*>(target)->inner;
    inner.drawLabel(inner.target, text, rect, smallFont, color);
  };
  canvas.present = [](void* target) {
    const Canvas& inner = static_cast<Wrapper*>(target)->inner;
    inner.present(inner.target);
  };
  if (wrapper.inner.flushLabels)
    canvas.flushLabels = [](void* target) {
      const Canvas& inner = static_cast<Wrapper*>(target)->inner;
      inner.flushLabels(inner.target);
    };
  if (wrapper.inner.abandonFrame)
    canvas.abandonFrame = [](void* target) {
      const Canvas& inner = static_cast<Wrapper*>(target)->inner;
      inner.abandonFrame(inner.target);
    };
  return canvas;
}
