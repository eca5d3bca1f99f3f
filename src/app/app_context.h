// The one record of the running program (Windows side): what it owns from start-up to the
// end, and what each start-up step has brought up. The window procedure, the render thread
// and the hooks are each handed the parts they use by the step that starts them.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "config/config_store.h"
#include "config/startup_settings.h"
#include "config/stats_file.h"
#include "layout/keyboard_layout.h"
#include "platform/window_notice.h"
#include "render/render_loop.h"
#include "render/render_thread.h"
#include "render/window_renderer.h"
#include "ui/window_context.h"

struct StreamServer;

struct StreamSlot {
  std::mutex lock;
  StreamServer* server = nullptr;
};

struct AppContext {
  HINSTANCE instance = nullptr;
  int showCommand = SW_SHOWNORMAL;
  std::wstring exeDirectory;
  std::unique_ptr<ConfigStore> store;
  std::unique_ptr<KeyboardLayout> layout;
  StartupSettings startupSettings;
  bool elevated = false;

  std::atomic<bool> exitRequested{false};
  std::atomic<bool> restartRequested{false};
  std::atomic<bool> restartElevated{false};

  HWND mainWindow = nullptr;
  // How the hooks, the pad poller and the render thread tell the window what happened;
  // installed once the window exists.
  WindowNotify notify;
  // What the window procedure and the settings dialog work on.
  WindowContext window;
  // The window's renderer: chosen before the window is made (the window asks it whether
  // a layered window shows its picture), made by the rendering step.
  WindowRenderer windowRenderer;
  bool windowRendererMade = false;
  // The setting and the run's fallback that chose it.
  RendererChoice rendererChoice;
  // What the render thread ends at: set at the end of the program, and for a moment while
  // the renderer is switched.
  std::atomic<bool> renderThreadStop{false};
  // What the render thread works on, and the thread.
  RenderThreadContext rendering;
  HANDLE renderThread = nullptr;
  // The press counts' file beside the settings, and its writer thread.
  StatsWriter stats;

  // The browser source's server while it runs (null: off), as the render thread's viewer
  // finds it: the viewer only tries the lock, whoever swaps the server takes it.
  StreamSlot streamSlot;
  // The render thread's viewer that hands each frame to it (app/browser_source_win32.h).
  FrameViewer streamViewer;

  // How many steps of the start-up order are running, for the teardown.
  size_t startedSteps = 0;
};
