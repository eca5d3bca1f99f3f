// Keyvista's own label text on a Direct3D 9 device: each label's glyphs, rasterised by GDI
// as D3DX rasterises them (render/glyph_raster_win32.h), go into a texture drawn in the
// label colour. Used for a font D3DX cannot provide.
#pragma once
#include <windows.h>

#include <d3d9.h>

#include <map>
#include <vector>

#include "render/canvas.h"
#include "render/font_settings.h"
#include "render/glyph_raster_win32.h"
#include "render/glyph_text.h"

struct GlyphTexture {
  IDirect3DTexture9* texture = nullptr;
  TextureSize size;
};

// A label whose texture is ready, waiting for the next flush.
struct QueuedGlyphLabel {
  IDirect3DTexture9* texture = nullptr;  // owned by `textures`
  TexturedVertex quad[4];
};

struct GlyphText {
  IDirect3DDevice9* device = nullptr;  // not owned
  GlyphRaster raster;  // a font only in the slots D3DX does not draw
  std::vector<uint8_t> coverage;  // the label being made, one byte per pixel
  bool powerOfTwoOnly = false;
  bool managedPool = false;  // default-pool dynamic textures refused: managed ones instead
  std::map<GlyphKey, GlyphTexture> textures;
  // Labels are drawn in batches, like the D3DX sprite's: the blend states are set once for
  // all the labels queued between two flushes.
  std::vector<QueuedGlyphLabel> queued;
};

// Makes the GDI font for one slot (the arguments D3DXCreateFontW gets: weight 1, default
// charset, precision and quality, variable pitch). False when GDI cannot make it.
bool createGlyphFont(GlyphText& text, IDirect3DDevice9* device, bool smallFont, const FontSettings& font);
bool glyphTextHasFont(const GlyphText& text, bool smallFont);
// Queues one line centred in the rectangle as DT_CENTER | DT_VCENTER | DT_SINGLELINE centre it,
// clipped to it, in `color` (ARGB); it is drawn at the next flushGlyphLabels.
void queueGlyphLabel(GlyphText& text, const std::wstring& label, const LabelRect& rect, bool smallFont,
                     uint32_t color);
// Draws the queued labels, between BeginScene and EndScene; returns whether there were any.
// Leaves the device's states as it found them at creation (no texture, no blending, the 0x44
// vertex format).
bool flushGlyphLabels(GlyphText& text);
// Before a device Reset: releases every texture (and drops queued labels); they are made
// again when next drawn.
void releaseGlyphTextures(GlyphText& text);
// Releases the textures, fonts and GDI surface; safe on a part-built or empty text path.
void releaseGlyphText(GlyphText& text);
