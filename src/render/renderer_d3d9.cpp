// The Direct3D 9 renderer: device, vertex buffer and fonts made (9Ex first), reset and made
// again after a loss, and the Canvas that draws through them (behind the DPI canvas).
#include "render/renderer_d3d9.h"

#include <cstring>
#include <string>

#include "config/config_store.h"
#include "render/display_dpi.h"
#include "render/display_scale.h"
#include "render/font_settings.h"
#include "render/system_dlls.h"
#include "render/window_size_win32.h"

namespace {

constexpr DWORD screenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;  // 0x44
constexpr UINT vertexBufferBytes = maxShapeVertices * sizeof(ScreenVertex);  // 1020
constexpr DWORD labelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
static_assert(sizeof(ScreenVertex) == 20, "ScreenVertex must match the 0x44 vertex format");

template <typename T>
void releaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

D3DPRESENT_PARAMETERS presentParameters(HWND window) {
  D3DPRESENT_PARAMETERS params;
  std::memset(&params, 0, sizeof params);
  SIZE size = restoredClientSize(window);
  params.BackBufferWidth = static_cast<UINT>(size.cx);
  params.BackBufferHeight = static_cast<UINT>(size.cy);
  params.BackBufferFormat = D3DFMT_UNKNOWN;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = window;
  params.Windowed = TRUE;
  params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  return params;
}

bool createVertexBuffer(Renderer& r) {
  if (FAILED(r.device->CreateVertexBuffer(vertexBufferBytes, 0, screenVertexFvf, D3DPOOL_DEFAULT, &r.vertexBuffer,
                                          nullptr)))
    r.vertexBuffer = nullptr;
  return r.vertexBuffer != nullptr;
}

void releaseObjects(Renderer& r) {
  releaseGlyphText(r.ownText);
  releaseAndClear(r.labelSprite);
  r.spriteBegun = false;
  releaseAndClear(r.smallFont);
  releaseAndClear(r.largeFont);
  releaseAndClear(r.vertexBuffer);
  releaseAndClear(r.device);
  releaseAndClear(r.d3d);
  r.inScene = false;
}

ID3DXFont* createFont(IDirect3DDevice9* device, const FontSettings& settings) {
  D3DXCreateFontWFunction createFontW = systemDlls().d3dxCreateFontW;
  if (!createFontW) return nullptr;  // no DirectX runtime installed
  ID3DXFont* font = nullptr;
  HRESULT hr = createFontW(device, settings.height, static_cast<UINT>(settings.width), 1, 1, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE,
                               settings.name.c_str(), &font);
  return SUCCEEDED(hr) ? font : nullptr;
}

// A font can be created yet be unable to make glyph textures (Wine on a 9Ex device), and
// DrawTextW then crashes; making one glyph up front tells the two apart.
bool fontMakesGlyphs(ID3DXFont* font) {
  if (!font) return false;
  HDC dc = font->GetDC();
  WORD glyph = 0;
  if (!dc || GetGlyphIndicesW(dc, L"A", 1, &glyph, 0) == GDI_ERROR) return false;
  return SUCCEEDED(font->PreloadGlyphs(glyph, glyph));
}

// One attempt on one kind of Direct3D object; leaves null whatever could not be made.
void buildObjects(Renderer& r, HWND window, bool extended, const FontSettings& large, const FontSettings& small) {
  r.extended = extended;
  const SystemDlls& dlls = systemDlls();
  if (extended) {
    IDirect3D9Ex* d3dEx = nullptr;
    if (dlls.direct3DCreate9Ex && SUCCEEDED(dlls.direct3DCreate9Ex(D3D_SDK_VERSION, &d3dEx))) r.d3d = d3dEx;
  } else if (dlls.direct3DCreate9) {
    r.d3d = dlls.direct3DCreate9(D3D_SDK_VERSION);
  }
  if (!r.d3d) return;

  D3DPRESENT_PARAMETERS params = presentParameters(window);
  if (FAILED(r.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &params,
                                 &r.device)))
    r.device = nullptr;
  if (!r.device) return;

  r.largeFont = createFont(r.device, large);
  r.smallFont = createFont(r.device, small);
  createVertexBuffer(r);
  D3DXCreateSpriteFunction createSprite = dlls.d3dxCreateSprite;
  if (createSprite && FAILED(createSprite(r.device, &r.labelSprite))) r.labelSprite = nullptr;
}

// Whether an attempt made all it needs: a device, the vertex buffer and, where D3DX is there,
// fonts that make glyphs. Without D3DX the fonts are Keyvista's own on either kind of device,
// so the first attempt is kept.
bool madeDeviceBufferAndFonts(const Renderer& r) {
  bool fontsDone = !systemDlls().d3dxCreateFontW || (fontMakesGlyphs(r.largeFont) && fontMakesGlyphs(r.smallFont));
  return r.device && r.vertexBuffer && fontsDone;
}

D3DPRIMITIVETYPE primitiveType(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::TriangleStrip: return D3DPT_TRIANGLESTRIP;
    case PrimitiveKind::TriangleList: return D3DPT_TRIANGLELIST;
    case PrimitiveKind::LineStrip: return D3DPT_LINESTRIP;
  }
  return D3DPT_TRIANGLESTRIP;
}

// Vertices that `count` primitives of the kind read, so a short list never draws stale
// vertices left in the buffer by an earlier shape.
int verticesNeeded(PrimitiveKind kind, int count) {
  switch (kind) {
    case PrimitiveKind::TriangleStrip: return count + 2;
    case PrimitiveKind::TriangleList: return count * 3;
    case PrimitiveKind::LineStrip: return count + 1;
  }
  return count;
}

// A font that cannot make a glyph would crash DrawTextW: it goes, and Keyvista's own text
// takes its place (addOwnText).
void dropFontsWithoutGlyphs(Renderer& r) {
  if (!fontMakesGlyphs(r.largeFont)) releaseAndClear(r.largeFont);
  if (!fontMakesGlyphs(r.smallFont)) releaseAndClear(r.smallFont);
}

void setScale(Renderer& r, int32_t dpi) {
  r.dpi = usableDpi(dpi);
  r.dpiCanvas.scale = dpiScale(r.dpi);
}

// Keyvista's own text takes the place of each font D3DX did not give.
void addOwnText(Renderer& r, const FontSettings& large, const FontSettings& small) {
  if (!r.device) return;
  if (!r.largeFont) createGlyphFont(r.ownText, r.device, false, large);
  if (!r.smallFont) createGlyphFont(r.ownText, r.device, true, small);
}

void canvasBeginFrame(void* target, uint32_t clearColor) {
  Renderer& r = *static_cast<Renderer*>(target);
  if (!r.device) return;
  r.device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColor, 1.0f, 0);
  r.inScene = SUCCEEDED(r.device->BeginScene());
}

void canvasDrawVertices(void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                        int primitiveCount) {
  Renderer& r = *static_cast<Renderer*>(target);
  if (!r.device || !vertices || primitiveCount <= 0 || vertexCount < verticesNeeded(kind, primitiveCount)) return;
  r.device->SetFVF(screenVertexFvf);
  ++r.counts.drawCalls;
  if (vertexCount > maxShapeVertices) {
    // A batch of many shapes: straight from memory, which the runtime copies in one go.
    r.device->DrawPrimitiveUP(primitiveType(kind), static_cast<UINT>(primitiveCount), vertices, sizeof(ScreenVertex));
    return;
  }
  if (!r.vertexBuffer) return;
  void* data = nullptr;
  if (FAILED(r.vertexBuffer->Lock(0, 0, &data, 0)) || !data) return;
  std::memcpy(data, vertices, static_cast<size_t>(vertexCount) * sizeof(ScreenVertex));
  r.vertexBuffer->Unlock();
  ++r.counts.bufferUploads;
  r.device->SetStreamSource(0, r.vertexBuffer, 0, sizeof(ScreenVertex));
  r.device->DrawPrimitive(primitiveType(kind), 0, static_cast<UINT>(primitiveCount));
}

// Draws the labels queued in the sprite; the sprite puts back the device states it changed.
void endLabelSprite(Renderer& r) {
  if (!r.spriteBegun) return;
  r.spriteBegun = false;
  r.labelSprite->End();
}

// Draws every label queued since the last flush, the sprite's and Keyvista's own text alike.
void drawQueuedLabels(Renderer& r) {
  endLabelSprite(r);
  if (flushGlyphLabels(r.ownText)) ++r.counts.ownTextBatches;
}

void canvasFlushLabels(void* target) { drawQueuedLabels(*static_cast<Renderer*>(target)); }

void canvasDrawLabel(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont,
                     uint32_t color) {
  Renderer& r = *static_cast<Renderer*>(target);
  ID3DXFont* font = smallFont ? r.smallFont : r.largeFont;
  if (text.empty()) return;
  if (!font) {
    // Queued like the sprite's labels: labels between two flushes belong to keys that overlap
    // no other, so the order in which the two queues are drawn does not show.
    ++r.counts.textCalls;
    queueGlyphLabel(r.ownText, text, rect, smallFont, color);
    return;
  }
  RECT box = {rect.left, rect.top, rect.right, rect.bottom};
  // The flags D3DX itself begins its own sprite with when it is given none.
  if (r.labelSprite && !r.spriteBegun) {
    r.spriteBegun = SUCCEEDED(r.labelSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));
    if (r.spriteBegun) ++r.counts.spriteBatches;
  }
  ++r.counts.textCalls;
  font->DrawTextW(r.spriteBegun ? r.labelSprite : nullptr, text.c_str(), static_cast<INT>(text.size()), &box,
                  labelFormat, color);
}

void canvasPresent(void* target) {
  Renderer& r = *static_cast<Renderer*>(target);
  if (!r.device) return;
  drawQueuedLabels(r);
  ++r.counts.presents;
  if (r.inScene) r.device->EndScene();
  r.inScene = false;
  r.presentState = r.seam.present ? r.seam.present(r) : presentToWindow(r);
}

// Every D3DPOOL_DEFAULT object goes before a Reset, and D3DX objects let go of theirs.
void releaseDefaultPoolObjects(Renderer& r) {
  r.spriteBegun = false;  // a frame cut short by the loss: its queued labels are dropped
  if (r.labelSprite) r.labelSprite->OnLostDevice();
  releaseAndClear(r.vertexBuffer);
  releaseGlyphTextures(r.ownText);  // made again as labels are next drawn
  if (r.largeFont) r.largeFont->OnLostDevice();
  if (r.smallFont) r.smallFont->OnLostDevice();
}

void restoreDefaultPoolObjects(Renderer& r) {
  if (r.labelSprite) r.labelSprite->OnResetDevice();
  if (r.largeFont) r.largeFont->OnResetDevice();
  if (r.smallFont) r.smallFont->OnResetDevice();
  createVertexBuffer(r);
}

// The fonts again at the window's DPI now (it moved to a monitor of another scale): D3DX's
// where they make glyphs, Keyvista's own for the rest.
void remakeFontsAtDpi(Renderer& r, int32_t dpi) {
  releaseGlyphText(r.ownText);
  releaseAndClear(r.largeFont);
  releaseAndClear(r.smallFont);
  setScale(r, dpi);
  FontSettings large = fontSettingsForDpi(r.largeFontSettings, r.dpi);
  FontSettings small = fontSettingsForDpi(r.smallFontSettings, r.dpi);
  r.largeFont = createFont(r.device, large);
  r.smallFont = createFont(r.device, small);
  dropFontsWithoutGlyphs(r);
  addOwnText(r, large, small);
}

bool resetDevice(Renderer& r) {
  releaseDefaultPoolObjects(r);
  r.inScene = false;
  D3DPRESENT_PARAMETERS params = presentParameters(r.window);
  if (FAILED(r.device->Reset(&params))) return false;
  restoreDefaultPoolObjects(r);
  int32_t dpi = windowDpi(r.window);
  if (dpi != r.dpi) remakeFontsAtDpi(r, dpi);
  r.presentState = DeviceState::Ready;
  return r.vertexBuffer != nullptr;
}

void canvasAbandonFrame(void* target) {
  Renderer& r = *static_cast<Renderer*>(target);
  drawQueuedLabels(r);
  if (r.device && r.inScene) r.device->EndScene();
  r.inScene = false;
}

}  // namespace

DeviceState deviceStateFromResult(HRESULT result) {
  switch (result) {
    case S_PRESENT_OCCLUDED: return DeviceState::Occluded;
    case D3DERR_DEVICELOST: return DeviceState::Lost;
    case D3DERR_DEVICENOTRESET: return DeviceState::NotReset;
    case D3DERR_DEVICEREMOVED:
    case D3DERR_DEVICEHUNG:
    case D3DERR_DRIVERINTERNALERROR: return DeviceState::Removed;
    default: return DeviceState::Ready;  // S_OK, S_PRESENT_MODE_CHANGED, or nothing to act on
  }
}

DeviceState presentToWindow(Renderer& r) {
  if (!r.device) return DeviceState::Removed;
  return deviceStateFromResult(r.device->Present(nullptr, nullptr, nullptr, nullptr));
}

void waitForQueuedPresents(Renderer& r) {
  if (!r.device) return;
  // An event query ends after everything issued before it, the last present included.
  IDirect3DQuery9* query = nullptr;
  if (FAILED(r.device->CreateQuery(D3DQUERYTYPE_EVENT, &query)) || !query) return;
  constexpr int triesOfOneMs = 500;
  if (SUCCEEDED(query->Issue(D3DISSUE_END)))
    for (int i = 0; i < triesOfOneMs && query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE; ++i) Sleep(1);
  query->Release();
}

DeviceState queryDeviceState(Renderer& r) {
  if (!r.device) return DeviceState::Removed;
  if (r.extended) {
    // 9Ex reports removal and occlusion here; TestCooperativeLevel only says D3D_OK.
    IDirect3DDevice9Ex* deviceEx = nullptr;
    if (SUCCEEDED(r.device->QueryInterface(__uuidof(IDirect3DDevice9Ex), reinterpret_cast<void**>(&deviceEx)))) {
      HRESULT state = deviceEx->CheckDeviceState(r.window);
      deviceEx->Release();
      return deviceStateFromResult(state);
    }
  }
  return deviceStateFromResult(r.device->TestCooperativeLevel());
}

bool repairRenderer(Renderer& renderer, bool resetAsked, bool recreateAsked) {
  DeviceState state = renderer.seam.check ? renderer.seam.check(renderer) : queryDeviceState(renderer);
  switch (repairFor(state, resetAsked, recreateAsked)) {
    case DeviceRepair::None:
      renderer.presentState = DeviceState::Ready;
      return true;
    case DeviceRepair::Wait:
      return false;
    case DeviceRepair::Reset:
      if (resetDevice(renderer)) return true;
      // A reset that fails leaves a device that can only be released: start again.
      break;
    case DeviceRepair::Recreate:
      break;
  }
  if (!renderer.store) return false;
  createRenderer(renderer, renderer.window, *renderer.store);
  renderer.presentState = DeviceState::Ready;
  return renderer.device != nullptr;
}

void createRenderer(Renderer& renderer, HWND window, const ConfigStore& store) {
  releaseObjects(renderer);
  renderer.store = &store;
  renderer.window = window;
  renderer.presentState = DeviceState::Ready;
  // Read once, so both device attempts use the same values.
  renderer.largeFontSettings = readLargeFontSettings(store);
  renderer.smallFontSettings = readSmallFontSettings(store);
  // Windows refuses a device without a window; Wine would make one that draws on the desktop.
  if (!IsWindow(window)) return;
  setScale(renderer, windowDpi(window));
  FontSettings large = fontSettingsForDpi(renderer.largeFontSettings, renderer.dpi);
  FontSettings small = fontSettingsForDpi(renderer.smallFontSettings, renderer.dpi);

  buildObjects(renderer, window, true, large, small);
  if (madeDeviceBufferAndFonts(renderer)) {
    addOwnText(renderer, large, small);
    return;
  }
  // Anything missing on the 9Ex path (no 9Ex at all, or fonts without glyphs as under
  // Wine): start again from plain Direct3D 9 with the same parameters.
  releaseObjects(renderer);
  buildObjects(renderer, window, false, large, small);
  dropFontsWithoutGlyphs(renderer);
  addOwnText(renderer, large, small);
}

void releaseRenderer(Renderer& renderer) { releaseObjects(renderer); }

Canvas rendererCanvas(Renderer& renderer) {
  Canvas canvas;
  canvas.target = &renderer;
  canvas.beginFrame = canvasBeginFrame;
  canvas.drawVertices = canvasDrawVertices;
  canvas.drawLabel = canvasDrawLabel;
  canvas.present = canvasPresent;
  canvas.abandonFrame = canvasAbandonFrame;
  canvas.flushLabels = canvasFlushLabels;
  renderer.dpiCanvas.inner = canvas;
  return dpiCanvas(renderer.dpiCanvas);
}
