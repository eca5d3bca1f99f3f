// Keyvista's own label text on a Direct3D 9 device: each label's GDI coverage kept as a
// texture and drawn as a quad, in batches like the sprite's.
#include "render/glyph_text_d3d9.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD texturedVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144
constexpr DWORD screenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;  // what the shapes use
static_assert(sizeof(TexturedVertex) == 28, "TexturedVertex must match the 0x144 vertex format");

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
  if (!rasteriseLabel(t.raster, key, t.coverage)) return nullptr;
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
  if (t.device != device) {
    t.device = device;
    D3DCAPS9 caps;
    if (SUCCEEDED(device->GetDeviceCaps(&caps)))
      t.powerOfTwoOnly = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
  }
  return createRasterFont(t.raster, smallFont, font);
}

bool glyphTextHasFont(const GlyphText& t, bool smallFont) { return rasterHasFont(t.raster, smallFont); }

void queueGlyphLabel(GlyphText& t, const std::wstring& label, const LabelRect& rect, bool smallFont,
                     uint32_t color) {
  if (!t.device || !rasterHasFont(t.raster, smallFont) || label.empty() || !glyphRectDrawable(rect)) return;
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
  releaseGlyphRaster(t.raster);
  t = GlyphText();
}
