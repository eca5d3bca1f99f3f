// The window renderer in software: the DIB pictures and GDI glyphs of software_renderer_win32.h
// behind the WindowRenderer record. It has no device, so nothing to repair or hold; a DPI
// change makes its picture again at the render thread's next pass.
#pragma once
#include <atomic>

#include "render/software_renderer_win32.h"
#include "render/window_renderer.h"

struct SoftwareWindow {
  SoftwareRenderer renderer;
  const ConfigStore* store = nullptr;
  InputState* input = nullptr;  // the remade picture's first frame is asked for here
  bool made = false;            // from a create that drew until its release
  // Main thread -> render thread: make the picture, fonts and label cache again.
  std::atomic<bool> remakeAsked{false};
};

// The record over `state`, which must outlive every use of it.
WindowRenderer softwareWindowRenderer(SoftwareWindow& state);
