// Reads what a Windows-side test drew: the device's back buffer, copied to system memory.
#pragma once
#include <windows.h>

#include <d3d9.h>

#include <cstdint>
#include <vector>

// Every pixel as 0x00RRGGBB, row by row; empty when the buffer cannot be read or is not
// 32 bits a pixel. `width` gets the row length.
inline std::vector<uint32_t> readBackBuffer(IDirect3DDevice9* device, UINT* width = nullptr) {
  std::vector<uint32_t> pixels;
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return pixels;
  D3DSURFACE_DESC desc;
  backBuffer->GetDesc(&desc);
  if (width) *width = desc.Width;
  IDirect3DSurface9* copy = nullptr;
  bool is32Bit = desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8;
  if (is32Bit && SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                               D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(device->GetRenderTargetData(backBuffer, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      for (UINT y = 0; y < desc.Height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) pixels.push_back(row[x] & 0x00FFFFFFu);
      }
      copy->UnlockRect();
    }
    copy->Release();
  }
  backBuffer->Release();
  return pixels;
}

// One pixel as 0x00RRGGBB, or `unreadable` when the buffer cannot be read there.
inline uint32_t backBufferPixel(IDirect3DDevice9* device, int x, int y, uint32_t unreadable) {
  UINT width = 0;
  std::vector<uint32_t> pixels = readBackBuffer(device, &width);
  size_t at = static_cast<size_t>(y) * width + static_cast<size_t>(x);
  return x >= 0 && y >= 0 && static_cast<UINT>(x) < width && at < pixels.size() ? pixels[at] : unreadable;
}
