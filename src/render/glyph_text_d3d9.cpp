// Keyvista's own label text on a Direct3D 9 device: GDI rasterises each label's glyphs,
// kept as textures and drawn as quads, in batches like the sprite's.
#include "render/glyph_text_d3d9.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD texturedVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144
constexpr DWORD screenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;  // what the shapes use
static_assert(sizeof(TexturedVertex) == 28, "TexturedVertex must match the 0x144 vertex format");

int slot(bool smallFont) { return smallFont ? 1 : 0; }

struct Glyph {
  GLYPHMETRICS metrics;
  std::vector<uint8_t> gray;  // rows of ((width + 3) & ~3) bytes, levels 0 to 64
};

// The slot's font in the fallback face `which`: the same height, width and weight.
HFONT fallbackFont(GlyphText& t, int fontSlot, size_t which) {
  HFONT& made = t.fallbacks[fontSlot][which];
  if (made) return made;
  LOGFONTW font{};
  if (!GetObjectW(t.fonts[fontSlot], sizeof font, &font)) return nullptr;
  wcsncpy(font.lfFaceName, glyphFallbackFonts[which], LF_FACESIZE - 1);
  font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  made = CreateFontIndirectW(&font);
  return made;
}

void releaseFallbackFonts(GlyphText& t, int fontSlot) {
  for (HFONT& font : t.fallbacks[fontSlot]) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
}

// A glyph the label's font does not have comes from the first fallback font that has it
// (a face Windows lacks gives GDI's nearest font, which is asked the same way); with none
// that has it, the font's own empty box stands for it.
struct GlyphSource {
  HFONT font;
  WORD index;
};

GlyphSource glyphSource(GlyphText& t, int fontSlot, wchar_t c, WORD index) {
  constexpr WORD missing = 0xFFFF;  // GGI_MARK_NONEXISTING_GLYPHS
  if (index != missing) return GlyphSource{t.fonts[fontSlot], index};
  for (size_t which = 0; which < std::size(glyphFallbackFonts); ++which) {
    HFONT font = fallbackFont(t, fontSlot, which);
    WORD other = missing;
    if (!font) continue;
    SelectObject(t.dc, font);
    const bool found = GetGlyphIndicesW(t.dc, &c, 1, &other, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR && other != missing;
    SelectObject(t.dc, t.fonts[fontSlot]);
    if (found) return GlyphSource{font, other};
  }
  return GlyphSource{t.fonts[fontSlot], 0};
}

// The label's coverage (0 to 255 per pixel, key.width x key.height) laid out as D3DX lays
// out its DrawText: glyph outlines rasterised by GDI in 65 grey levels, the line centred
// on its advance width and the font's cell height, clipped to the rectangle.
bool rasterise(GlyphText& t, const GlyphKey& key) {
  const int fontSlot = slot(key.smallFont);
  HGDIOBJ previousFont = SelectObject(t.dc, t.fonts[fontSlot]);
  TEXTMETRICW text;
  std::vector<WORD> indices(key.text.size());
  bool ok = GetTextMetricsW(t.dc, &text) &&
            GetGlyphIndicesW(t.dc, key.text.c_str(), static_cast<int>(key.text.size()), indices.data(),
                             GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  std::vector<Glyph> glyphs;
  int32_t lineWidth = 0;
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  for (size_t i = 0; ok && i < indices.size(); ++i) {
    Glyph glyph;
    const GlyphSource source = glyphSource(t, fontSlot, key.text[i], indices[i]);
    SelectObject(t.dc, source.font);
    const UINT format = GGO_GLYPH_INDEX | GGO_GRAY8_BITMAP;
    DWORD bytes = GetGlyphOutlineW(t.dc, source.index, format, &glyph.metrics, 0, nullptr, &identity);
    if (bytes != GDI_ERROR && bytes > 0) {
      glyph.gray.resize(bytes);
      if (GetGlyphOutlineW(t.dc, source.index, format, &glyph.metrics, bytes, glyph.gray.data(), &identity) ==
          GDI_ERROR)
        glyph.gray.clear();
    }
    SelectObject(t.dc, t.fonts[fontSlot]);
    if (bytes == GDI_ERROR) continue;  // no outline: the glyph is left out
    lineWidth += glyph.metrics.gmCellIncX;
    glyphs.push_back(std::move(glyph));
  }
  SelectObject(t.dc, previousFont);
  if (!ok) return false;

  t.coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  int32_t penX = (key.width - lineWidth) / 2;
  int32_t baseline = (key.height - text.tmHeight) / 2 + text.tmAscent;
  for (const Glyph& glyph : glyphs) {
    const GLYPHMETRICS& m = glyph.metrics;
    int32_t pitch = (static_cast<int32_t>(m.gmBlackBoxX) + 3) & ~3;
    int32_t left = penX + m.gmptGlyphOrigin.x;
    int32_t top = baseline - m.gmptGlyphOrigin.y;
    if (!glyph.gray.empty() && static_cast<size_t>(pitch) * m.gmBlackBoxY <= glyph.gray.size()) {
      for (int32_t row = 0; row < static_cast<int32_t>(m.gmBlackBoxY); ++row) {
        int32_t y = top + row;
        if (y < 0 || y >= key.height) continue;
        for (int32_t column = 0; column < static_cast<int32_t>(m.gmBlackBoxX); ++column) {
          int32_t x = left + column;
          if (x < 0 || x >= key.width) continue;
          uint8_t level = glyph.gray[static_cast<size_t>(row) * pitch + column];
          uint8_t& out = t.coverage[static_cast<size_t>(y) * key.width + x];
          uint8_t alpha = glyphCoverageFromGray(level);
          if (alpha > out) out = alpha;  // overlapping glyphs: the darker wins
        }
      }
    }
    penX += m.gmCellIncX;
  }
  return true;
}

IDirect3DTexture9* createTexture(GlyphText& t, TextureSize size) {
  IDirect3DTexture9* texture = nullptr;
  if (!t.managedPool) {
    // A 9Ex device refuses the managed pool; a dynamic default-pool texture is written by Lock.
    if (SUCCEEDED(t.device->CreateTexture(static_cast<UINT>(size.width), static_cast<UINT>(size.height), 1,
                                          D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr)))
      return texture;
    t.managedPool = true;
  }
  if (SUCCEEDED(t.device->CreateTexture(static_cast<UINT>(size.width), static_cast<UINT>(size.height), 1, 0,
                                        D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
    return texture;
  return nullptr;
}

// The label's coverage as the alpha of white texels.
bool upload(GlyphText& t, const GlyphKey& key, IDirect3DTexture9* texture, TextureSize size) {
  D3DLOCKED_RECT locked;
  DWORD flags = t.managedPool ? 0 : D3DLOCK_DISCARD;
  if (FAILED(texture->LockRect(0, &locked, nullptr, flags)) || !locked.pBits) return false;
  for (int32_t y = 0; y < size.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
    for (int32_t x = 0; x < size.width; ++x) {
      uint8_t alpha = 0;
      if (x < key.width && y < key.height) alpha = t.coverage[static_cast<size_t>(y) * key.width + x];
      row[x] = (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
    }
  }
  texture->UnlockRect(0);
  return true;
}

const GlyphTexture* textureFor(GlyphText& t, const GlyphKey& key) {
  auto found = t.textures.find(key);
  if (found != t.textures.end()) return &found->second;
  if (t.textures.size() >= maxGlyphTextures) {
    flushGlyphLabels(t);  // the queued labels still need their textures
    releaseGlyphTextures(t);
  }
  if (!rasterise(t, key)) return nullptr;
  GlyphTexture made;
  made.size = glyphTextureSize(key.width, key.height, t.powerOfTwoOnly);
  made.texture = createTexture(t, made.size);
  if (!made.texture) return nullptr;
  if (!upload(t, key, made.texture, made.size)) {
    made.texture->Release();
    return nullptr;
  }
  return &t.textures.emplace(key, made).first->second;
}

}  // namespace

bool createGlyphFont(GlyphText& t, IDirect3DDevice9* device, bool smallFont, const FontSettings& font) {
  if (!device) return false;
  t.device = device;
  if (!t.dc) {
    t.dc = CreateCompatibleDC(nullptr);
    if (!t.dc) return false;
    D3DCAPS9 caps;
    if (SUCCEEDED(device->GetDeviceCaps(&caps)))
      t.powerOfTwoOnly = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
  }
  HFONT& handle = t.fonts[slot(smallFont)];
  releaseFallbackFonts(t, slot(smallFont));
  if (handle) DeleteObject(handle);
  handle = CreateFontW(font.height, font.width, 0, 0, 1, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, font.name.c_str());
  return handle != nullptr;
}

bool glyphTextHasFont(const GlyphText& t, bool smallFont) { return t.fonts[slot(smallFont)] != nullptr; }

void queueGlyphLabel(GlyphText& t, const std::wstring& label, const LabelRect& rect, bool smallFont,
                     uint32_t color) {
  if (!t.device || !t.dc || !t.fonts[slot(smallFont)] || label.empty() || !glyphRectDrawable(rect)) return;
  GlyphKey key{label, smallFont, rect.right - rect.left, rect.bottom - rect.top};
  const GlyphTexture* glyphs = textureFor(t, key);
  if (!glyphs) return;
  QueuedGlyphLabel queued;
  queued.texture = glyphs->texture;
  glyphQuad(rect, glyphs->size, color, queued.quad);
  t.queued.push_back(queued);
}

bool flushGlyphLabels(GlyphText& t) {
  if (!t.device || t.queued.empty()) return false;
  IDirect3DDevice9* d = t.device;
  // The stage's defaults already give texture colour x vertex colour and the texture's
  // alpha, sampled without filtering: only blending is switched on, and off again after.
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetFVF(texturedVertexFvf);
  for (const QueuedGlyphLabel& label : t.queued) {
    d->SetTexture(0, label.texture);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, label.quad, sizeof(TexturedVertex));
  }
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  d->SetTexture(0, nullptr);
  d->SetFVF(screenVertexFvf);
  t.queued.clear();
  return true;
}

void releaseGlyphTextures(GlyphText& t) {
  t.queued.clear();
  for (auto& entry : t.textures)
    if (entry.second.texture) entry.second.texture->Release();
  t.textures.clear();
}

void releaseGlyphText(GlyphText& t) {
  releaseGlyphTextures(t);
  releaseFallbackFonts(t, 0);
  releaseFallbackFonts(t, 1);
  for (HFONT& font : t.fonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
  if (t.dc) DeleteDC(t.dc);
  t = GlyphText();
}
