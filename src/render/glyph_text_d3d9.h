// Keyvista's own label text on a Direct3D 9 device: GDI rasterises the glyphs of each label
// from the same font values the D3DX fonts are made from, as D3DX does (outlines in grey
// levels), centred the same way, into a texture drawn in the label colour. Used for a font
// D3DX cannot provide.
#pragma once
#include <windows.h>

#include <d3d9.h>

#include <map>
#include <vector>

#include "render/canvas.h"
#include "render/font_settings.h"
#include "render/glyph_text.h"

struct GlyphTexture {
  IDirect3DTexture9* texture = nullptr;
  TextureSize size;
};

struct GlyphText {
  IDirect3DDevice9* device = nullptr;  // not owned
  HFONT fonts[2] = {nullptr, nullptr};  // large, small; null where D3DX draws that font
  HDC dc = nullptr;  // memory DC the fonts are selected into while glyphs are rasterised
  std::vector<uint8_t> coverage;  // the label being made, one byte per pixel
  bool powerOfTwoOnly = false;
  bool managedPool = false;  // default-pool dynamic textures refused: managed ones instead
  std::map<GlyphKey, GlyphTexture> textures;
};

// Makes the GDI font for one slot (the arguments D3DXCreateFontW gets: weight 1, default
// charset, precision and quality, variable pitch). False when GDI cannot make it.
bool createGlyphFont(GlyphText& text, IDirect3DDevice9* device, bool smallFont, const FontSettings& font);
bool glyphTextHasFont(const GlyphText& text, bool smallFont);
// One line centred in the rectangle as DT_CENTER | DT_VCENTER | DT_SINGLELINE centre it, clipped to it,
// in `color` (ARGB); between BeginScene and EndScene. Leaves the device's states as it found
// them at creation (no texture, no blending, the 0x44 vertex format).
void drawGlyphLabel(GlyphText& text, const std::wstring& label, const LabelRect& rect, bool smallFont,
                    uint32_t color);
// Before a device Reset: releases every texture; they are made again when next drawn.
void releaseGlyphTextures(GlyphText& text);
// Releases the textures, fonts and GDI surface; safe on a part-built or empty text path.
void releaseGlyphText(GlyphText& text);
