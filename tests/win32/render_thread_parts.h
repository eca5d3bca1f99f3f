// The parts a render thread works on in a Windows-side test, and the record that hands them
// to it, wired as the program's start-up step wires its own.
#pragma once
#include <windows.h>

#include <atomic>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "platform/window_notice.h"
#include "render/device_state.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"
#include "render/window_renderer_d3d9.h"

struct RenderThreadParts {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  // The window renderer on Direct3D, its device and its hand-over within reach.
  Direct3DWindow direct3D;
  Renderer& renderer = direct3D.renderer;
  DeviceHandoff& handoff = direct3D.handoff;
  WindowRenderer windowRenderer = direct3DWindowRenderer(direct3D);
  // What the render thread tells the window; a test installs the window's answer.
  WindowNotify notify;
  std::atomic<bool> exitRequested{false};
  RenderThreadContext context;
  HWND window = nullptr;
  HANDLE thread = nullptr;

  // The record for the renderer made on `window`; `canvas` null: the renderer's own.
  void wire(const Canvas* canvas = nullptr) {
    context.renderer = &windowRenderer;
    context.layout = &layout;
    context.store = &store;
    context.input = &input;
    context.notify = &notify;
    context.exitRequested = &exitRequested;
    context.canvas = canvas;
  }
  bool startThread() {
    thread = CreateThread(nullptr, 0, renderThreadMain, &context, 0, nullptr);
    return thread != nullptr;
  }
  // The thread ends at its next pass once it sees the request.
  void stopThread(DWORD waitMs) {
    exitRequested = true;
    if (!thread) return;
    WaitForSingleObject(thread, waitMs);
    CloseHandle(thread);
    thread = nullptr;
  }
};
