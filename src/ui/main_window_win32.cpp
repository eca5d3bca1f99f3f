#include "ui/main_window.h"

#include "config/config_store.h"
#include "config/setting_keys.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "render/device_state.h"
#include "render/display_dpi.h"
#include "render/render_thread.h"
#include "ui/resource_ids.h"
#include "ui/settings_dialog.h"
#include "ui/window_context.h"
#include "ui/window_rules.h"

namespace {

WindowContext* context = nullptr;

void showPopupMenu(HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, IDM_SETTINGS, L"Settings");
  AppendMenuW(menu, MF_STRING, IDM_RESET_SIZE, L"Reset window size");
  AppendMenuW(menu, MF_STRING, IDM_EXIT, L"Exit");
  AppendMenuW(menu, MF_STRING, IDM_RESTART, L"Restart");
  if (!context->elevated) AppendMenuW(menu, MF_STRING, IDM_RESTART_ADMIN, L"Restart as administrator");
  // Without this the menu does not close when the user clicks elsewhere.
  SetForegroundWindow(window);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(menu, 0, cursor.x, cursor.y, 0, window, nullptr);
  DestroyMenu(menu);
}

void keepAspectRatio(WINDOWPOS& position) {
  if (context->aspectRatio == 0.0f) return;
  position.cy = heightForWidth(position.cx, context->aspectRatio);
}

}  // namespace

void setWindowContext(WindowContext* record) { context = record; }
WindowContext& windowContext() { return *context; }

void saveWindowPosition(HWND window) {
  if (IsIconic(window)) return;
  RECT outer{};
  GetWindowRect(window, &outer);
  setInt(*context->store, settingX, outer.left);
  setInt(*context->store, settingY, outer.top);
}

LRESULT runMenuCommand(int index, HWND window) {
  switch (index) {
    case 0:
      openSettingsDialog(window);
      break;
    case 1:
      *context->exitRequested = true;
      saveWindowPosition(window);
      break;
    case 2: {
      OuterSize size = layoutOuterSizeForDpi(*context->layout, windowDpi(window));
      // The height then passes through the aspect rule like any other resize.
      SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE);
      break;
    }
    case 3:
      *context->exitRequested = true;
      *context->restartRequested = true;
      saveWindowPosition(window);
      break;
    case 4:
      // Only a program with administrator rights sees the keys typed into one that has them.
      if (context->elevated || !context->restartElevated) break;
      *context->exitRequested = true;
      *context->restartRequested = true;
      *context->restartElevated = true;
      saveWindowPosition(window);
      break;
  }
  return 0;
}

LRESULT CALLBACK MainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      *context->exitRequested = true;
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      requestRepaint(*context->input);
      break;
    case WM_CLOSE:
      // The window stays until the process ends; the main loop sees the request.
      *context->exitRequested = true;
      saveWindowPosition(window);
      return 0;
    case WM_WINDOWPOSCHANGING:
      keepAspectRatio(*reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_COMMAND: {
      unsigned command = LOWORD(wParam);
      if (command >= IDM_SETTINGS && command <= IDM_RESTART_ADMIN) runMenuCommand(static_cast<int>(command - IDM_SETTINGS), window);
      return 0;
    }
    case WM_RBUTTONUP:
      showPopupMenu(window);
      break;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: take the size Windows suggests for it (the
      // aspect rule keeps the proportions), then have the device reset to the new client
      // size and the fonts made at the new scale, on this thread while the render thread waits.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      if (suggested)
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (context->deviceHandoff) requestDeviceReset(*context->deviceHandoff);
      return 0;
    }
    case deviceRepairMessage:
      if (context->repairDevice) context->repairDevice(context->repairTarget);
      return 0;
    // Caps Lock presses the hook cannot see (before the first frame, on the lock screen)
    // are caught up with by asking the system.
    case firstFrameMessage:
      rereadCapsLock(*context->input);
      return 0;
    case WM_WTSSESSION_CHANGE:
      if (wParam == WTS_SESSION_UNLOCK) rereadCapsLock(*context->input);
      break;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0 && context->deviceMadeMinimised &&
          context->deviceHandoff) {
        context->deviceMadeMinimised = false;
        requestDeviceRecreate(*context->deviceHandoff);
      }
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // Windows ends no message loop at sign-out or shutdown, and may end the process as
      // soon as this returns: save now, then leave as after a close.
      if (wParam) {
        saveWindowPosition(window);
        *context->exitRequested = true;
        context->sessionEnding = true;
        saveConfigStore(*context->store);
      }
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
