// What the main window procedure and the settings dialog work on. The start-up step that
// makes the window fills it; every part stays the program's and lives until the process ends.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "config/startup_settings.h"
#include "ui/window_options.h"

struct ConfigStore;
struct InputState;
struct KeyboardLayout;
struct StatsWriter;
struct WindowRenderer;
struct RendererChoice;

// What the "Browser source" dialog acts through: the app's, set while its step runs.
struct BrowserSourceControl {
  void* target = nullptr;
  // The store's browser source settings take effect now: the server starts, stops or moves.
  void (*apply)(void* target) = nullptr;
  // A new token, stored; every page is disconnected.
  void (*newAddress)(void* target) = nullptr;
  // The addresses a browser source may open now; none while nothing is served.
  std::vector<std::wstring> (*addresses)(void* target) = nullptr;
};

struct WindowContext {
  void* instance = nullptr;  // HINSTANCE of the dialog template
  std::wstring exeDirectory;
  ConfigStore* store = nullptr;
  const KeyboardLayout* layout = nullptr;
  const StartupSettings* startupSettings = nullptr;
  InputState* input = nullptr;
  bool keepClientRatio = false;  // the resize rule, on once the window is shown
  std::atomic<bool>* exitRequested = nullptr;
  std::atomic<bool>* restartRequested = nullptr;
  // With restartRequested: start again with administrator rights.
  std::atomic<bool>* restartElevated = nullptr;
  // Already elevated: the menu offers no "Restart as administrator".
  bool elevated = false;
  // Always on top, no frame, click-through, opacity.
  WindowOptionsState windowOptions;
  // The session ends (sign-out, shutdown): the settings are saved already and no box may
  // hold the end up.
  bool sessionEnding = false;
  // The window's renderer, told of new sizes, DPI changes and the repairs it asked for;
  // its entries do nothing before it is made and after it is released.
  const WindowRenderer* renderer = nullptr;
  BrowserSourceControl browserSource;
  // Which renderer draws and why (the menu's "Draw in software" shows it); the menu's
  // switch to the other one, and the run's fallback to software once Direct3D gave up.
  const RendererChoice* rendererChoice = nullptr;
  void (*switchRenderer)(void* target) = nullptr;
  void (*fallBack)(void* target) = nullptr;
  // See-through was turned on or off (and stored): the renderer it needs draws now.
  void (*seeThroughChanged)(void* target, bool on) = nullptr;
  void* switchTarget = nullptr;
  // Writes the press counts; saved at a session end like the settings.
  StatsWriter* stats = nullptr;
};

// The record in use; set once, before the window is created.
void setWindowContext(WindowContext* context);
WindowContext& windowContext();
WindowContext* windowContextInUse();  // null while none is set
