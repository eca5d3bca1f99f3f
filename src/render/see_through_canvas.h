// The see-through background: the background colour is the window's colour key, so a
// drawn colour that equals it would vanish with it. A canvas in front of another draws
// every such colour one step away from the key, and the background exactly in it.
#pragma once
#include <cstdint>
#include <vector>

#include "render/canvas.h"

// `color` (ARGB) as drawn over the key `key`: unchanged unless its red, green and blue are
// the key's; then its blue one step away (up, or down from 255), alpha kept.
uint32_t colorOffKey(uint32_t color, uint32_t key);

struct SeeThroughCanvas {
  Canvas inner;
  uint32_t key = 0;                  // the clear colour of the frame begun last
  std::vector<ScreenVertex> moved;  // the last vertex list with its colours moved off the key
};

// The canvas that clears `wrapper.inner` to the key and draws every shape and label off it.
// The optional entries are there where the inner canvas has them. `wrapper` must outlive it.
Canvas seeThroughCanvas(SeeThroughCanvas& wrapper);
