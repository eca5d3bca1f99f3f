// The main window's title (see window_notices_win32.h).
#include "ui/window_notices_win32.h"

#include "input/input_state.h"
#include "input/pause.h"
#include "ui/window_context.h"

namespace {

constexpr const wchar_t* pausedWindowTitle = L"Keyvista v0.17b (paused)";

}  // namespace

void showPauseInTitle(HWND window) {
  SetWindowTextW(window, isPaused(windowContext().input->pause) ? pausedWindowTitle : windowTitle);
}
