// The main window's own messages and its title (see window_notices_win32.h).
#include "ui/window_notices_win32.h"

#include "config/text_ops.h"
#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "input/pause.h"
#include "render/window_renderer.h"
#include "ui/window_context.h"

namespace {

constexpr const wchar_t* pausedWindowTitle = L"Keyvista v0.17b (paused)";

// Any thread: only posts, so no caller waits for the window's thread (the pad poller and
// the render thread are waited for by it at exit).
void postNotice(void* window, WindowNotice notice, int32_t value) {
  if (window)
    PostMessageW(static_cast<HWND>(window), windowNoticeMessage, static_cast<WPARAM>(notice),
                 static_cast<LPARAM>(value));
}

}  // namespace

void installWindowNotify(WindowNotify& notify, HWND window) {
  notify.context.store(window, std::memory_order_release);
  notify.notify.store(postNotice, std::memory_order_release);
}

void removeWindowNotify(WindowNotify& notify) {
  notify.notify.store(nullptr, std::memory_order_release);
  notify.context.store(nullptr, std::memory_order_release);
}

void carryOutNotice(HWND window, WindowNotice notice, int32_t value) {
  WindowContext& context = windowContext();
  switch (notice) {
    case WindowNotice::PauseChanged:
      showPauseInTitle(window);
      break;
    case WindowNotice::ShowCode:
      SetWindowTextW(window, formatInt(value).c_str());
      break;
    case WindowNotice::RepairDevice:
      if (const WindowRenderer* renderer = context.renderer) {
        renderer->repair(renderer->self);
        // Given up for the run: the other renderer draws from now on.
        if (renderer->gaveUp && renderer->gaveUp(renderer->self) && context.fallBack)
          context.fallBack(context.switchTarget);
      }
      break;
    case WindowNotice::CheckCapsLock:
      // Caps Lock presses the hook cannot see (before the first frame, on the lock screen)
      // are caught up with by asking the system.
      rereadCapsLock(*context.input);
      // The foreground changed: a named program in front pauses before its first key.
      if (followForegroundPause()) showPauseInTitle(window);
      break;
  }
}

void showPauseInTitle(HWND window) {
  SetWindowTextW(window, isPaused(windowContext().input->pause) ? pausedWindowTitle : windowTitle);
}
