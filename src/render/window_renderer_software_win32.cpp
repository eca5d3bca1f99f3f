// The software window renderer's entries: made on the main thread, remade by the render
// thread when the window's DPI changed, painted by the main thread in WM_PAINT.
#include "render/window_renderer_software_win32.h"

#include "input/input_state.h"

namespace {

SoftwareWindow& stateOf(void* self) { return *static_cast<SoftwareWindow*>(self); }

bool create(void* self, void* window, const ConfigStore& store, InputState& input) {
  SoftwareWindow& s = stateOf(self);
  s.store = &store;
  s.input = &input;
  s.remakeAsked = false;
  s.made = createSoftwareRenderer(s.renderer, static_cast<HWND>(window), store);
  if (!s.made) releaseSoftwareRenderer(s.renderer);
  return s.made;
}

void release(void* self) {
  SoftwareWindow& s = stateOf(self);
  s.made = false;
  releaseSoftwareRenderer(s.renderer);
}

Canvas canvas(void* self) { return softwareRendererCanvas(stateOf(self).renderer); }

// The picture keeps the size it was made at, as a Direct3D back buffer does, and is stretched.
void resize(void*) {}

void dpiChanged(void* self) {
  SoftwareWindow& s = stateOf(self);
  if (!s.made) return;
  s.remakeAsked = true;
  if (s.input) requestFrame(*s.input, FrameRequest::Repaint);  // wakes the render thread
}

void nothing(void*) {}

PassGate beginPass(void* self) {
  SoftwareWindow& s = stateOf(self);
  if (s.made && s.remakeAsked.exchange(false)) {
    remakeSoftwareRenderer(s.renderer);
    if (s.input) requestFrame(*s.input, FrameRequest::Repaint);
  }
  return PassGate::Draw;
}

WindowSurface surface(void* self) {
  HWND window = stateOf(self).renderer.window;
  WindowSurface found;
  if (IsIconic(window)) {
    found.canDraw = false;
    return found;
  }
  RECT client{};
  if (GetClientRect(window, &client)) {
    found.clientWidth = client.right - client.left;
    found.clientHeight = client.bottom - client.top;
  }
  return found;
}

// Once presented, the frame is the window's to paint: nothing can lose it.
bool frameWasSeen(void*) { return true; }

bool layeredShowsPicture(void*) { return layeredWindowShowsPicture(WindowRendererKind::Software, true, false); }

bool paint(void* self, void* paintDc) {
  SoftwareWindow& s = stateOf(self);
  return s.made && paintSoftwareRenderer(s.renderer, static_cast<HDC>(paintDc));
}

}  // namespace

WindowRenderer softwareWindowRenderer(SoftwareWindow& state) {
  WindowRenderer record;
  record.self = &state;
  record.create = create;
  record.release = release;
  record.canvas = canvas;
  record.resize = resize;
  record.dpiChanged = dpiChanged;
  record.repair = nothing;
  record.holdPresents = nothing;
  record.resumePresents = nothing;
  record.beginPass = beginPass;
  record.endPasses = nothing;
  record.surface = surface;
  record.frameWasSeen = frameWasSeen;
  record.layeredShowsPicture = layeredShowsPicture;
  record.paint = paint;
  return record;
}
