// Keyvista's Canvas on a Cairo context: the shapes and labels the program's frame draws,
// placed and shaded as Direct3D places and shades them. The fonts come from text_measure.h;
// png_render.h makes the context and writes the picture.
#pragma once
#include <cairo.h>

#include "render/canvas.h"
#include "text_measure.h"

// What the canvas draws on; it must outlive the Canvas made from it.
struct CairoTarget {
  cairo_t* cr = nullptr;
  LabelFonts fonts;
};

Canvas cairoCanvas(CairoTarget& target);
