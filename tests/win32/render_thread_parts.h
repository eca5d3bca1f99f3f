// The parts a render thread works on in a Windows-side test, and the record that hands them
// to it, wired as the program's start-up step wires its own.
#pragma once
#include <windows.h>

#include <atomic>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/device_state.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"

struct RenderThreadParts {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  Renderer renderer;
  DeviceHandoff handoff;
  std::atomic<bool> exitRequested{false};
  RenderThreadContext context;
  HWND window = nullptr;
  HANDLE thread = nullptr;

  // The record for `window` and the renderer made on it; `canvas` null: the renderer's own.
  void wire(const Canvas* canvas = nullptr) {
    context.renderer = &renderer;
    context.layout = &layout;
    context.store = &store;
    context.input = &input;
    context.window = window;
    context.exitRequested = &exitRequested;
    context.handoff = &handoff;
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
