// The render thread's body, for WinMain's CreateThread.
#pragma once
#include <atomic>
#include <cstddef>

struct Canvas;
struct ConfigStore;
struct FrameViewer;
struct InputState;
struct KeyboardLayout;
struct WindowNotify;
struct WindowRenderer;

// What the render thread draws with and watches; whoever starts the thread keeps every
// part alive until it has ended.
struct RenderThreadContext {
  const WindowRenderer* renderer = nullptr;  // made on the window (render/window_renderer.h)
  const KeyboardLayout* layout = nullptr;
  const ConfigStore* store = nullptr;
  InputState* input = nullptr;
  // Told RepairDevice when the device is to be repaired on the window's thread, and
  // CheckCapsLock once the first frame was drawn and each time another window comes to
  // the foreground.
  const WindowNotify* notify = nullptr;
  const std::atomic<bool>* exitRequested = nullptr;
  // What frames are drawn on; null: the renderer's own canvas. Tests put a counting one
  // in front of the renderer's.
  const Canvas* canvas = nullptr;
  // Viewers besides the window (render_loop.h), handed every frame before the window draws
  // it, also while it is minimised or its device is repaired.
  const FrameViewer* viewers = nullptr;
  size_t viewerCount = 0;
};

#if defined(_WIN32)
// DWORD WINAPI (LPVOID): the argument is a RenderThreadContext; returns 0 once its exit
// request is seen.
unsigned long __stdcall renderThreadMain(void* context);
#endif
