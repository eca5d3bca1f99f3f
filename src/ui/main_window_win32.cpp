// The main window's procedure: an orderly exit on close, a frame asked for on paint, the
// layout's proportions kept, the menu and its commands, and the messages the render thread
// and Windows send it.
#include "ui/main_window.h"

#include <cstdint>

#include "config/config_store.h"
#include "config/stats_file.h"
#include "config/setting_keys.h"
#include "input/input_state.h"
#include "input/pause.h"
#include "input/input_upkeep.h"
#include "platform/int32_range.h"
#include "platform/window_notice.h"
#include "render/display_dpi.h"
#include "render/window_renderer.h"
#include "ui/resource_ids.h"
#include "ui/settings_dialog.h"
#include "ui/window_context.h"
#include "ui/window_frame_win32.h"
#include "ui/window_menu_win32.h"
#include "ui/window_notices_win32.h"
#include "ui/window_overlay_win32.h"
#include "ui/window_rules.h"

namespace {

// The outer size less the client size, as the window has it now, or by the style while
// it has no client area to measure (minimised, or still being created).
OuterSize frameSize(HWND window) {
  RECT outer{}, client{};
  if (!IsIconic(window) && GetWindowRect(window, &outer) && GetClientRect(window, &client) && client.right > 0 &&
      client.bottom > 0)
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// The back buffer is stretched over the client area, so the client area keeps its
// proportions (not the outer size, whose fixed frame would squash a small window's picture).
void keepClientRatio(HWND window, WINDOWPOS& position) {
  const WindowContext* context = windowContextInUse();
  // A frame shown or hidden keeps the client area as it is.
  if (!context->keepClientRatio || !context->layout || windowFrameChanging()) return;
  int32_t height = 0;
  if (outerHeightKeepingClientRatio(layoutOuterSizeForWindow(window, *context->layout), frameSize(window),
                                    position.cx, height))
    position.cy = height;
}

void limitTrackingSize(HWND window, MINMAXINFO& limits) {
  const WindowContext* context = windowContextInUse();
  if (!context || !context->layout) return;
  OuterSize layoutOuter = layoutOuterSizeForWindow(window, *context->layout);
  limits.ptMinTrackSize.x = minimumWindowWidth(layoutOuter);
  // The height the rule gives at that width must not be raised by the system's own minimum.
  int32_t height = 0;
  if (context->keepClientRatio &&
      outerHeightKeepingClientRatio(layoutOuter, frameSize(window), limits.ptMinTrackSize.x, height))
    limits.ptMinTrackSize.y = height;
}

void registerWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW;
  windowClass.lpfnWndProc = mainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KEYVISTA));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour as a class brush is its index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = windowClassName;
  RegisterClassExW(&windowClass);
}

ScreenRect screenRectAt(int x, int y, OuterSize size) {
  return {x, y, clampToInt32(static_cast<double>(x) + size.width), clampToInt32(static_cast<double>(y) + size.height)};
}

}  // namespace

HWND startMainWindow(int showCommand) {
  WindowContext* context = windowContextInUse();
  HINSTANCE instance = static_cast<HINSTANCE>(context->instance);
  ConfigStore& store = *context->store;
  registerWindowClass(instance);
  prepareWindowOptions(*context);
  const WindowStyles styles = creationStyles(effectiveWindowOptions(context->windowOptions));
  int y = getInt(store, settingY);
  int x = getInt(store, settingX);
  // Sized for the screen's scale; the window's own monitor may differ (below).
  int32_t dpi = systemDpi();
  OuterSize size = layoutOuterSizeForStyles(*context->layout, dpi, styles);
  // A position saved on a monitor that is gone would open the window where nobody sees it.
  ScreenRect wanted = screenRectAt(x, y, size);
  ScreenRect placed = placeOnAttachedMonitors(wanted);
  if (placed.left != wanted.left || placed.top != wanted.top) {
    x = placed.left;
    y = placed.top;
    setInt(store, settingX, x);
    setInt(store, settingY, y);
  }
  HWND window = CreateWindowExW(styles.exStyle, windowClassName, windowTitle, styles.style, x, y, size.width,
                                size.height, nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;
  int32_t monitorDpi = windowDpi(window);
  if (monitorDpi != dpi) {
    size = layoutOuterSizeForWindow(window, *context->layout);
    SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A layered window must have its attributes before it shows.
  startWindowOptions(window);
  ShowWindow(window, showCommand);
  context->keepClientRatio = true;
  return window;
}

void stopMainWindow(HWND window) {
  if (!window) return;
  // Whatever ends the run (the settings dialog's restart included), the next one opens where
  // this window stands, frame or no frame.
  saveWindowPosition(window);
  stopWindowOptions(window);
  ShowWindow(window, SW_HIDE);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowContext* context = windowContextInUse();
  LRESULT handled = 0;
  // The overlay, the frame and the menu take their messages once the options are read.
  if (windowOptionsPrepared() && (handleWindowOverlayMessage(window, message, wParam, lParam, handled) ||
                                  handleWindowFrameMessage(window, message, lParam, handled) ||
                                  handleWindowMenuMessage(window, message, wParam, lParam, handled)))
    return handled;
  switch (message) {
    case WM_DESTROY:
      *context->exitRequested = true;
      PostQuitMessage(0);
      return 0;
    case WM_PAINT: {
      // A renderer that keeps its last frame (the software renderer) shows it here, and a
      // frame is asked for only when it has none.
      if (const WindowRenderer* renderer = context->renderer; renderer && renderer->paint) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const bool shown = dc && renderer->paint(renderer->self, dc);
        EndPaint(window, &paint);
        if (!shown) requestFrame(*context->input, FrameRequest::Repaint);
        return 0;
      }
      // The system paints the uncovered part with the class brush inside this call: ask
      // for the picture only after that, or the frame drawn for the request can reach the
      // screen first and be painted over, with nothing left to ask for it again.
      LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      requestFrame(*context->input, FrameRequest::Repaint);
      return result;
    }
    case WM_CLOSE:
      // The window stays until the process ends; the main loop sees the request.
      *context->exitRequested = true;
      saveWindowPosition(window);
      return 0;
    case WM_WINDOWPOSCHANGING:
      keepClientRatio(window, *reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_GETMINMAXINFO:
      limitTrackingSize(window, *reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_COMMAND:
      runMenuCommand(LOWORD(wParam), window);
      return 0;
    case WM_ENTERIDLE:
      if (wParam == MSGF_DIALOGBOX) settingsDialogIdle();
      return 0;
    case WM_RBUTTONUP: {
      // The cursor's position, not the message's: where the menu is expected.
      POINT cursor{};
      GetCursorPos(&cursor);
      showWindowMenu(window, cursor);
      break;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: take the size Windows suggests for it (the
      // aspect rule keeps the proportions), then tell the renderer (Direct3D resets its
      // device to the new client size and makes its fonts at the new scale).
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      if (suggested)
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (const WindowRenderer* renderer = context->renderer) renderer->dpiChanged(renderer->self);
      return 0;
    }
    case windowNoticeMessage:
      carryOutNotice(window, static_cast<WindowNotice>(wParam), static_cast<int32_t>(lParam));
      return 0;
    case WM_WTSSESSION_CHANGE:
      if (wParam == WTS_SESSION_UNLOCK) rereadCapsLock(*context->input);
      if (const WindowRenderer* renderer = context->renderer)
        if (renderer->sessionLocked && (wParam == WTS_SESSION_LOCK || wParam == WTS_SESSION_UNLOCK))
          renderer->sessionLocked(renderer->self, wParam == WTS_SESSION_LOCK);
      // The releases of Win and L go to the lock screen: let go of everything now, so
      // nothing shows lit after unlocking.
      if (wParam == WTS_SESSION_LOCK) {
        releaseAllInput(*context->input);
        holdOverKeysDown(context->input->pause);
      }
      break;
    case WM_SIZE:
      if (const WindowRenderer* renderer = context->renderer)
        if (wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0) renderer->resize(renderer->self);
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
        if (context->stats) saveStatsNow(*context->stats);
      }
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
