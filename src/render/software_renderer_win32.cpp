// The software window renderer: two DIB pictures, the software canvas behind the DPI
// canvas, labels from the GDI glyph rasteriser, and BitBlt or StretchBlt onto the window.
#include "render/software_renderer_win32.h"

#include "render/display_dpi.h"
#include "render/display_scale.h"
#include "render/window_size_win32.h"

namespace {

// The size a Direct3D back buffer made now would have; a picture of one pixel rather than
// none where that is unknown, so the window still shows something once restored.
SIZE drawingSize(HWND window) {
  const SIZE size = restoredClientSize(window);
  return size.cx > 0 && size.cy > 0 ? size : SIZE{1, 1};
}

void releasePicture(SoftwarePicture& picture) {
  if (picture.dc && picture.previous) SelectObject(picture.dc, picture.previous);
  if (picture.bitmap) DeleteObject(picture.bitmap);
  if (picture.dc) DeleteDC(picture.dc);
  picture = SoftwarePicture();
}

bool makePicture(SoftwarePicture& picture, SIZE size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  picture.dc = CreateCompatibleDC(nullptr);
  if (picture.dc) picture.bitmap = CreateDIBSection(picture.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!picture.dc || !picture.bitmap || !bits) {
    releasePicture(picture);
    return false;
  }
  picture.previous = SelectObject(picture.dc, picture.bitmap);
  picture.bits = static_cast<uint32_t*>(bits);
  picture.width = size.cx;
  picture.height = size.cy;
  return true;
}

PixelTarget targetOf(const SoftwarePicture& picture) {
  return PixelTarget{picture.bits, picture.width, picture.height, picture.width * 4};
}

// Onto the DC of the window: as it is when the client area has the picture's size, else
// stretched over the whole client area with the filter of Direct3D's present (GDI's own
// stretch modes filter otherwise). Under the renderer's lock.
void showPicture(SoftwareRenderer& r, const SoftwarePicture& picture, HDC target) {
  RECT client{};
  GetClientRect(r.window, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  if (width == picture.width && height == picture.height) {
    BitBlt(target, 0, 0, width, height, picture.dc, 0, 0, SRCCOPY);
    return;
  }
  if (r.stretched.width != width || r.stretched.height != height) {
    releasePicture(r.stretched);
    if (!makePicture(r.stretched, SIZE{width, height})) return;
  }
  stretchPixels(targetOf(picture), targetOf(r.stretched));
  BitBlt(target, 0, 0, width, height, r.stretched.dc, 0, 0, SRCCOPY);
}

// The software canvas's present: the finished picture becomes the shown one, and the
// window's thread puts it on the screen at its next WM_PAINT, which comes at once (an
// invalidated window is painted before the thread waits again). Under Wine a window's
// pixels drawn from another thread reach the screen only when the window's own thread next
// waits for messages, so a BitBlt from here could show each frame one input late.
// Only what differs from the frame shown before is painted: most frames light or put out a
// key or two, and each painted pixel costs its way to the screen (under Wine, to the X
// server). The pixels are compared only where the two frames' calls differ.
void presentPicture(void* context) {
  SoftwareRenderer& r = *static_cast<SoftwareRenderer*>(context);
  EnterCriticalSection(&r.showing);
  r.drawn = 1 - r.drawn;
  const bool followsAFrame = r.anyShown;
  r.anyShown = true;
  LeaveCriticalSection(&r.showing);
  // Neither is written meanwhile: paint only reads the new one, and the next frame is
  // drawn into the old one after this returns.
  const SoftwarePicture& shown = r.pictures[1 - r.drawn];
  const SoftwarePicture& before = r.pictures[r.drawn];
  r.software.pixels = targetOf(before);
  RECT client{};
  GetClientRect(r.window, &client);
  if (!followsAFrame || client.right - client.left != shown.width || client.bottom - client.top != shown.height) {
    InvalidateRect(r.window, nullptr, FALSE);
    return;
  }
  const PixelAreas& mayDiffer = r.software.changed;
  for (int k = 0; k < mayDiffer.count; ++k) {
    const PixelBounds changed = changedBounds(targetOf(before), targetOf(shown), mayDiffer.parts[k]);
    if (changed.left >= changed.right) continue;
    const RECT area{changed.left, changed.top, changed.right, changed.bottom};
    InvalidateRect(r.window, &area, FALSE);
  }
}

bool rasteriseWithGdi(void* context, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  return rasteriseLabel(*static_cast<GlyphRaster*>(context), key, coverage);
}

void releaseParts(SoftwareRenderer& r) {
  for (SoftwarePicture& picture : r.pictures) releasePicture(picture);
  releasePicture(r.stretched);
  releaseGlyphRaster(r.glyphs);
  r.software.labels = CoverageCache();
  forgetDrawnPictures(r.software);
  r.software.pixels = PixelTarget();
  r.anyShown = false;
  r.drawn = 0;
}

// Pictures, fonts and an empty label cache at the window's size and DPI now.
bool makeParts(SoftwareRenderer& r) {
  const SIZE size = drawingSize(r.window);
  if (!makePicture(r.pictures[0], size) || !makePicture(r.pictures[1], size)) return false;
  r.dpiValue = usableDpi(windowDpi(r.window));
  r.dpi.scale = dpiScale(r.dpiValue);
  createRasterFont(r.glyphs, false, fontSettingsForDpi(r.largeFontSettings, r.dpiValue));
  createRasterFont(r.glyphs, true, fontSettingsForDpi(r.smallFontSettings, r.dpiValue));
  r.software.pixels = targetOf(r.pictures[r.drawn]);
  r.software.rasterise = rasteriseWithGdi;
  r.software.rasteriseContext = &r.glyphs;
  r.software.show = presentPicture;
  r.software.showContext = &r;
  // Nothing but frames is ever drawn into the two pictures, so each frame need only draw
  // where it differs from the one its picture holds.
  r.software.redrawOnlyChanges = true;
  return true;
}

}  // namespace

bool createSoftwareRenderer(SoftwareRenderer& renderer, HWND window, const ConfigStore& store) {
  renderer.window = window;
  if (!renderer.lockMade) {
    InitializeCriticalSection(&renderer.showing);
    renderer.lockMade = true;
  }
  renderer.largeFontSettings = readLargeFontSettings(store);
  renderer.smallFontSettings = readSmallFontSettings(store);
  if (!IsWindow(window) || !makeParts(renderer)) {
    releaseParts(renderer);
    return false;
  }
  return true;
}

void releaseSoftwareRenderer(SoftwareRenderer& renderer) {
  if (renderer.lockMade) EnterCriticalSection(&renderer.showing);
  releaseParts(renderer);
  if (renderer.lockMade) {
    LeaveCriticalSection(&renderer.showing);
    DeleteCriticalSection(&renderer.showing);
    renderer.lockMade = false;
  }
}

bool remakeSoftwareRenderer(SoftwareRenderer& renderer) {
  if (!renderer.lockMade) return false;
  EnterCriticalSection(&renderer.showing);
  releaseParts(renderer);
  const bool made = makeParts(renderer);
  if (!made) releaseParts(renderer);
  LeaveCriticalSection(&renderer.showing);
  return made;
}

bool paintSoftwareRenderer(SoftwareRenderer& renderer, HDC paintDc) {
  if (!renderer.lockMade) return false;
  EnterCriticalSection(&renderer.showing);
  const bool shown = renderer.anyShown && renderer.pictures[1 - renderer.drawn].bits;
  if (shown) showPicture(renderer, renderer.pictures[1 - renderer.drawn], paintDc);
  LeaveCriticalSection(&renderer.showing);
  return shown;
}

Canvas softwareRendererCanvas(SoftwareRenderer& renderer) {
  renderer.dpi.inner = softwareCanvas(renderer.software);
  return dpiCanvas(renderer.dpi);
}
