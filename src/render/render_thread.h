// The render thread's body, for WinMain's CreateThread.
#pragma once
#include <atomic>
#include <cstddef>

struct Canvas;
struct ConfigStore;
struct DeviceHandoff;
struct FrameViewer;
struct InputState;
struct KeyboardLayout;
struct Renderer;

// What the render thread draws with and watches; whoever starts the thread keeps every
// part alive until it has ended.
struct RenderThreadContext {
  Renderer* renderer = nullptr;
  const KeyboardLayout* layout = nullptr;
  const ConfigStore* store = nullptr;
  InputState* input = nullptr;
  void* window = nullptr;  // the main window (HWND)
  const std::atomic<bool>* exitRequested = nullptr;
  DeviceHandoff* handoff = nullptr;  // who may use the device (render/device_state.h)
  // What frames are drawn on; null: the renderer's own canvas. Tests put a counting one
  // in front of the renderer's.
  const Canvas* canvas = nullptr;
  // Viewers besides the window (render_loop.h), handed every frame before the window draws
  // it, also while it is minimised or its device is repaired.
  const FrameViewer* viewers = nullptr;
  size_t viewerCount = 0;
};

// Posted to the main window when the system's Caps Lock toggle is to be read again there:
// once the first frame was drawn, and each time another window comes to the foreground
// (WM_APP + 0x57).
constexpr unsigned capsLockCheckMessage = 0x8000 + 0x57;

#if defined(_WIN32)
// DWORD WINAPI (LPVOID): the argument is a RenderThreadContext; returns 0 once its exit
// request is seen.
unsigned long __stdcall renderThreadMain(void* context);
// The main thread's answer to deviceRepairMessage: resets or re-creates the device while
// the render thread waits, then has the current input drawn. Does nothing unless the
// render thread has let go of the device.
void repairDevice(RenderThreadContext& context);
// Main thread, around a dialog's opening and closing: under Wine, the X connection that
// the device presents on can lock up when the device presents while the main thread builds,
// paints or takes down windows (with X errors pending, the Direct3D thread waits in the
// error handler for the lock the main thread holds while it reads back pixels of the
// window frame). holdPresents returns once the render thread presents nothing more and
// what it presented has been carried out (at most about a second); resumePresents lets
// it go on, drawing any frame owed meanwhile.
void holdPresents(DeviceHandoff& handoff);
void resumePresents(DeviceHandoff& handoff);
#endif
