// The Direct3D 9 device, vertex buffer and fonts the render thread draws with, and the
// Canvas that draws through them.
#pragma once
#include <windows.h>

#include <d3d9.h>
#include <d3dx9core.h>

#include <vector>

#include "render/canvas.h"
#include "render/device_state.h"
#include "render/dpi_canvas.h"
#include "render/glyph_text_d3d9.h"

struct ConfigStore;
struct Renderer;

// Where the device's state comes from. Tests put their own functions here to walk the
// renderer through each state in turn; the defaults ask the real device.
struct DeviceSeam {
  // Shows the drawn back buffer (the scene is ended) and says what became of the device.
  DeviceState (*present)(Renderer& renderer) = nullptr;
  // The state as the main thread finds it before a repair (TestCooperativeLevel, or
  // CheckDeviceState on 9Ex).
  DeviceState (*check)(Renderer& renderer) = nullptr;
  void* context = nullptr;  // for the functions above
};

// Device and D3DX calls the canvas made, for the tests and measurements of a frame's cost.
struct RendererCallCounts {
  uint32_t drawCalls = 0;      // DrawPrimitive and DrawPrimitiveUP
  uint32_t bufferUploads = 0;  // Lock/Unlock of the shared vertex buffer
  uint32_t textCalls = 0;      // ID3DXFont::DrawTextW (and own-text labels)
  uint32_t spriteBatches = 0;  // ID3DXSprite Begin/End pairs: each draws its labels at once
  uint32_t ownTextBatches = 0;  // flushes of Keyvista's own queued labels
  uint32_t presents = 0;
};

struct Renderer {
  // An IDirect3D9Ex when `extended` is true, else the plain IDirect3D9 of the fallback.
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertexBuffer = nullptr;  // maxShapeVertices ScreenVertex
  ID3DXFont* largeFont = nullptr;
  ID3DXFont* smallFont = nullptr;
  // Shared by both fonts: their labels are queued in it and drawn in a few calls when it is
  // ended (flushLabels, present). Null without D3DX: Keyvista's own text then queues its
  // labels the same way.
  ID3DXSprite* labelSprite = nullptr;
  bool spriteBegun = false;
  RendererCallCounts counts;
  // Keyvista's own text for a font D3DX cannot give (no DirectX runtime, or no glyphs).
  GlyphText ownText;
  const ConfigStore* store = nullptr;  // not owned
  // Whether the objects come from Direct3DCreate9Ex; false after the fallback to
  // Direct3DCreate9 (Wine's D3DX fonts cannot make glyphs on a 9Ex device).
  bool extended = false;
  // Set by beginFrame's BeginScene, so that present ends only a scene that was begun.
  bool inScene = false;
  HWND window = nullptr;  // the device window, for a repair
  // The DPI of the window's monitor when the device and fonts were made; the fonts are made
  // at it, and the canvas in front (its scale, DPI / 96) scales shapes and label rectangles.
  int32_t dpi = 96;
  DpiCanvas dpiCanvas;
  // The font settings as read (unscaled), to make the fonts again at another DPI.
  FontSettings largeFontSettings;
  FontSettings smallFontSettings;
  // What the canvas's last present reported; the render thread acts on it after a frame.
  DeviceState presentState = DeviceState::Ready;
  DeviceSeam seam;  // null entries: the real device
};

// Builds the device on `window` and the two fonts from the font settings. The back buffer
// takes the client size, or while the window is minimised the client size it has when
// restored. Whatever cannot be created stays null.
void createRenderer(Renderer& renderer, HWND window, const ConfigStore& store);
// Releases the fonts, buffer, device and Direct3D object; safe on a partly built renderer.
void releaseRenderer(Renderer& renderer);
// Main thread only, while the render thread leaves the device alone (DeviceHandoff): finds
// the device's state and resets it (default-pool objects released first, D3DX objects told
// with OnLostDevice/OnResetDevice, the back buffer taking the current client size, the
// fonts made again when the window's DPI changed) or makes everything again. Returns false
// while the device stays lost or cannot be made.
bool repairRenderer(Renderer& renderer, bool resetAsked, bool recreateAsked = false);
// The state the real device reports from a Present result or its state query.
DeviceState deviceStateFromResult(HRESULT result);
// The seam's defaults: Present on the window, and the device's state query.
DeviceState presentToWindow(Renderer& renderer);
DeviceState queryDeviceState(Renderer& renderer);
// Drawing on the renderer in layout pixels, at the monitor's scale; calls that need a
// missing object do nothing.
Canvas rendererCanvas(Renderer& renderer);
// Render thread: returns once the device has carried out every present handed to it
// (Direct3D queues them; Wine runs them on a thread of its own), or after about half a
// second, or at once without a device.
void waitForQueuedPresents(Renderer& renderer);
