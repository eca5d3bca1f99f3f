// Drawing at the monitor's scale as a canvas in front of another: shapes and label
// rectangles come in layout pixels and go on in back-buffer pixels (display_scale.h), so
// frame composition never knows the scale and any renderer's canvas can sit behind it.
#pragma once
#include <vector>

#include "render/canvas.h"

struct DpiCanvas {
  Canvas inner;        // draws in back-buffer pixels
  float scale = 1.0f;  // DPI / 96; at 1 every call goes through untouched
  std::vector<ScreenVertex> scaled;  // the last vertex list, scaled
};

// The canvas that draws on `wrapper.inner` at `wrapper.scale`, read at each call, so the
// owner may change the scale between frames. The optional entries are there where the
// inner canvas has them. `wrapper` must outlive the canvas.
Canvas dpiCanvas(DpiCanvas& wrapper);
