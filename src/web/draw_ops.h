// The recorded draw operations: one frame as a JSON list, which the pages that show
// Keyvista's frames draw with src/web/painter.js. The layout editor's engine records its
// frames with it; so may anything else that hands frames to a page.
//
// The list holds one array for each call of the Canvas (render/canvas.h), in call order:
//   [0, BACKGROUND]                                   beginFrame: fill the picture
//   [1, KIND, COUNT, [X, Y, COLOUR, X, Y, COLOUR, ...]] drawVertices: COUNT primitives of
//                                                     the PrimitiveKind KIND (0 triangle
//                                                     strip, 1 triangle list, 2 line strip)
//   [2, TEXT, LEFT, TOP, RIGHT, BOTTOM, SMALL, COLOUR] drawLabel: TEXT (a string) centred in
//                                                     and clipped to the rectangle, in the
//                                                     small font when SMALL is 1
//   [3]                                               present
// A colour is 0xAARRGGBB as an unsigned number; coordinates are pixels of the canvas.
#pragma once
#include <string>

#include "render/canvas.h"

// The first number of each operation.
enum DrawOp { DrawOpBegin = 0, DrawOpVertices = 1, DrawOpLabel = 2, DrawOpPresent = 3 };

struct DrawRecording {
  std::string items;  // the list's operations, comma-separated
};

// A canvas that appends each call to `recording` (kept by the caller, as long as the
// canvas is used).
Canvas recordingCanvas(DrawRecording& recording);
// The whole list.
std::string drawOpsJson(const DrawRecording& recording);
