// A canvas that draws nothing, for tests that look at what a frame does rather than at what it
// shows; a test sets the entry points it counts.
#pragma once
#include <string>

#include "render/canvas.h"

inline Canvas silentCanvas(void* target = nullptr) {
  Canvas c;
  c.target = target;
  c.beginFrame = [](void*, uint32_t) {};
  c.drawVertices = [](void*, PrimitiveKind, const ScreenVertex*, int, int) {};
  c.drawLabel = [](void*, const std::wstring&, const LabelRect&, bool, uint32_t) {};
  c.present = [](void*) {};
  return c;
}
