// The process-wide record of the running program (Windows side). Created and torn down by
// WinMain in a fixed order; each subsystem is handed the parts it uses through its own
// small record (HookContext, RenderThreadContext, WindowContext).
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "config/config_store.h"
#include "config/startup_settings.h"
#include "layout/keyboard_layout.h"
#include "render/device_state.h"
#include "ui/window_context.h"

struct Renderer;

struct AppState {
  HINSTANCE instance = nullptr;
  std::wstring exeDirectory;
  std::unique_ptr<ConfigStore> store;
  std::unique_ptr<KeyboardLayout> layout;
  StartupSettings startupSettings;
  HWND mainWindow = nullptr;
  Renderer* renderer = nullptr;
  std::atomic<bool> exitRequested{false};
  std::atomic<bool> restartRequested{false};
  std::atomic<bool> restartElevated{false};
  WindowContext window;
  DeviceHandoff deviceHandoff;
};

extern AppState app;
