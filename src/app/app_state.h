// The process-wide record of the running program (Windows side). Created and torn down by
// WinMain in a fixed order; the other subsystems reach the window, store and layout here.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/startup_settings.h"
#include "config/config_store.h"
#include "layout/keyboard_layout.h"

struct Renderer;

struct AppState {
  HINSTANCE instance = nullptr;
  std::wstring exeDirectory;
  std::unique_ptr<ConfigStore> store;
  std::unique_ptr<KeyboardLayout> layout;
  StartupSettings startupSettings;
  HWND mainWindow = nullptr;
  float aspectRatio = 0.0f;
  HHOOK keyboardHook = nullptr;
  HHOOK mouseHook = nullptr;
  Renderer* renderer = nullptr;
  std::atomic<bool> exitRequested{false};
  std::atomic<bool> restartRequested{false};
  COLORREF customColors[16] = {};
};

extern AppState app;
