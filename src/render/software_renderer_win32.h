// The window drawn in software: the picture is composed into a 32-bit DIB at the size a
// Direct3D back buffer would have (the client size when made), then shown with BitBlt in
// WM_PAINT, stretched over a client area of another size as Direct3D's present stretches it. There is
// no device, so nothing is ever lost or repaired; a DPI change makes the picture, its fonts
// and its label cache again.
#pragma once
#include <windows.h>

#include "render/canvas.h"
#include "render/dpi_canvas.h"
#include "render/font_settings.h"
#include "render/glyph_raster_win32.h"
#include "render/software_canvas.h"

struct ConfigStore;

// One picture: a DIB section selected into its own memory DC.
struct SoftwarePicture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;  // the DC's bitmap before ours, put back before deleting
  uint32_t* bits = nullptr;    // top row first, width x 4 bytes per row
  int32_t width = 0, height = 0;
};

struct SoftwareRenderer {
  HWND window = nullptr;
  // The render thread draws into pictures[drawn] while pictures[1 - drawn] is the last
  // complete frame. Present swaps the two under `showing` and has the window painted;
  // WM_PAINT shows pictures[1 - drawn] under the same lock: never a half-drawn picture.
  SoftwarePicture pictures[2];
  int drawn = 0;
  // The shown picture stretched to a client area of another size; made again when that
  // size changes.
  SoftwarePicture stretched;
  bool anyShown = false;  // a complete frame exists to paint
  CRITICAL_SECTION showing;
  bool lockMade = false;
  SoftwareCanvas software;  // draws into pictures[drawn]
  DpiCanvas dpi;            // scales layout pixels in front of `software`
  GlyphRaster glyphs;       // the labels' coverage, from the fonts of the settings
  FontSettings largeFontSettings, smallFontSettings;  // as read, unscaled
  int32_t dpiValue = 96;
};

// Makes the pictures at the window's drawing size and the fonts at its DPI; false when a
// picture cannot be made (then nothing is left to release but the renderer itself).
bool createSoftwareRenderer(SoftwareRenderer& renderer, HWND window, const ConfigStore& store);
void releaseSoftwareRenderer(SoftwareRenderer& renderer);
// Made again at the window's size and DPI now (it moved to a monitor of another scale);
// while the render thread leaves the renderer alone. False when no picture can be made.
bool remakeSoftwareRenderer(SoftwareRenderer& renderer);
// WM_PAINT: the last complete frame on the paint DC, stretched over the client area; false
// when there is none yet (then a frame is to be asked for).
bool paintSoftwareRenderer(SoftwareRenderer& renderer, HDC paintDc);
// Drawing on the renderer at the window's scale; present shows the frame on the window.
Canvas softwareRendererCanvas(SoftwareRenderer& renderer);
