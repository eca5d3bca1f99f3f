// The Direct3D 9 device, vertex buffer and fonts the render thread draws with, and the
// Canvas that draws through them.
#pragma once
#include <windows.h>

#include <d3d9.h>
#include <d3dx9core.h>

#include "render/canvas.h"

struct ConfigStore;

struct Renderer {
  // An IDirect3D9Ex when `extended` is true, else the plain IDirect3D9 of the fallback.
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertexBuffer = nullptr;  // maxShapeVertices ScreenVertex
  ID3DXFont* largeFont = nullptr;
  ID3DXFont* smallFont = nullptr;
  const ConfigStore* store = nullptr;  // not owned
  // Whether the objects come from Direct3DCreate9Ex; false after the fallback to
  // Direct3DCreate9 (Wine's D3DX fonts cannot make glyphs on a 9Ex device).
  bool extended = false;
  // Set by beginFrame's BeginScene, so that present ends only a scene that was begun.
  bool inScene = false;
};

// Builds the device on `window` (back buffer of the client size at this moment) and the
// two fonts from the font settings. Whatever cannot be created stays null.
void createRenderer(Renderer& renderer, HWND window, const ConfigStore& store);
// Releases the fonts, buffer, device and Direct3D object; safe on a partly built renderer.
void releaseRenderer(Renderer& renderer);
// Drawing on the renderer; calls that need a missing object do nothing.
Canvas rendererCanvas(Renderer& renderer);
