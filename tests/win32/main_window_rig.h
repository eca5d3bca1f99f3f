// What the main window procedure works on, for Windows-side tests that run the real
// procedure: an empty store, a 300 x 100 layout, the input state and the program's flags,
// the context in use for as long as the rig lives.
#pragma once
#include <atomic>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "ui/window_context.h"

struct MainWindowRig {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  std::atomic<bool> exitRequested{false}, restartRequested{false}, restartElevated{false};
  WindowContext context;

  MainWindowRig() {
    layout.width = 300;
    layout.height = 100;
    context.store = &store;
    context.layout = &layout;
    context.input = &input;
    context.exitRequested = &exitRequested;
    context.restartRequested = &restartRequested;
    context.restartElevated = &restartElevated;
    setWindowContext(&context);
  }
  ~MainWindowRig() { setWindowContext(nullptr); }
  MainWindowRig(const MainWindowRig&) = delete;
  MainWindowRig& operator=(const MainWindowRig&) = delete;
};
