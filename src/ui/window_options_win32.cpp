// The overlay options on the real window (see window_options_win32.h).
#include "ui/window_options_win32.h"

#include <versionhelpers.h>

#include <vector>

#include "config/config_store.h"
#include "input/input_state.h"
#include "platform/system_library_win32.h"
#include "render/display_dpi.h"
#include "ui/window_context.h"
#include "ui/window_menu.h"

namespace {

WindowContext* context = nullptr;
WindowOptionsState* room = nullptr;  // the options' part of it

constexpr UINT_PTR topmostTimerId = 0x4B56;
constexpr UINT topmostCheckMilliseconds = 1000;

// Without composition Windows 7 cannot show Direct3D content in a layered window. The call
// exists only from Vista on, and it is asked only where the answer matters.
bool layeredWindowsShow() {
  if (IsWindows8OrGreater()) return true;
  using DwmIsCompositionEnabledFunction = HRESULT(WINAPI*)(BOOL*);
  static const auto isCompositionEnabled =
      systemFunction<DwmIsCompositionEnabledFunction>(L"dwmapi.dll", "DwmIsCompositionEnabled");
  BOOL enabled = FALSE;
  return isCompositionEnabled && SUCCEEDED(isCompositionEnabled(&enabled)) && enabled;
}

// The frame of a style at a DPI: AdjustWindowRectExForDpi where Windows has it (10 and
// later), which measures the frame at the window's own scale.
FrameInsets frameInsetsFor(DWORD style, DWORD exStyle, int32_t dpi) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = systemFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT rect{0, 0, 0, 0};
  if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return {-rect.left, -rect.top, rect.right, rect.bottom};
}

// The ordinary frame as Windows gives it to a created window: creation adds the caption.
OuterSize defaultFrameSize(int32_t dpi) {
  return frameSizeOf(frameInsetsFor(window_style::framed | window_style::caption, 0, dpi));
}

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
DWORD exStyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)); }

HWND modalWindow(HWND window) {
  HWND top = window;
  for (int depth = 0; depth < 8; ++depth) {
    HWND popup = GetLastActivePopup(top);
    if (!popup || popup == top) break;
    top = popup;
  }
  return top != window ? top : nullptr;
}

bool modalOpen(HWND window) { return !IsWindowEnabled(window) || modalWindow(window) != nullptr; }

void bringModalForward(HWND window) {
  if (HWND modal = modalWindow(window)) SetForegroundWindow(modal);
}

ScreenRect screenRectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

ScreenRect clientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Minimised (the notification icon's menu reaches the window then), the place it is
// restored to gets the new frame around the same client area.
void applyFrameWhileMinimised(HWND window, DWORD style) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement)) return;
  const int32_t dpi = windowDpi(window);
  const FrameInsets before = frameInsetsFor(styleOf(window), exStyleOf(window), dpi);
  const RECT& normal = placement.rcNormalPosition;
  const ScreenRect client{normal.left + before.left, normal.top + before.top, normal.right - before.right,
                          normal.bottom - before.bottom};
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
  const ScreenRect outer = outerRectForClient(client, frameInsetsFor(style, exStyleOf(window), dpi));
  placement.rcNormalPosition = RECT{outer.left, outer.top, outer.right, outer.bottom};
  room->frameChanging = true;
  SetWindowPlacement(window, &placement);
  room->frameChanging = false;
}

// Hides or shows the frame around a client area that stays where it is on the screen.
void applyFrame(HWND window, bool frameless) {
  const DWORD style = styleWithFrame(styleOf(window), frameless);
  if (IsIconic(window)) return applyFrameWhileMinimised(window, style);
  const ScreenRect client = clientOnScreen(window);
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
  const ScreenRect outer = outerRectForClient(client, frameInsetsFor(style, exStyleOf(window), windowDpi(window)));
  room->frameChanging = true;
  SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  room->frameChanging = false;
}

void applyLayers(HWND window, const WindowOptions& effective) {
  const DWORD before = exStyleOf(window);
  const DWORD after = exStyleWithLayers(before, effective);
  if (after != before) SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(after));
  // A layered window without attributes is never shown, at 100 % too.
  if (isLayered(effective)) SetLayeredWindowAttributes(window, 0, alphaForOpacity(effective.opacity), LWA_ALPHA);
}

void applyTopmost(HWND window, bool topMost) {
  SetWindowPos(window, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void applyTimer(HWND window, bool topMost) {
  if (topMost)
    SetTimer(window, topmostTimerId, topmostCheckMilliseconds, nullptr);
  else
    KillTimer(window, topmostTimerId);
}

void applyTray(HWND window, bool shown) {
  if (shown == room->trayShown) return;
  if (shown)
    room->trayShown = addTrayIcon(window, static_cast<HINSTANCE>(context->instance), trayCallbackMessage);
  else {
    removeTrayIcon(window);
    room->trayShown = false;
  }
}

// Moves the window from one set of effective options to another.
void applyOptions(HWND window, const WindowOptions& before, const WindowOptions& after) {
  if (after.frameless != before.frameless) applyFrame(window, after.frameless);
  applyLayers(window, after);
  if (after.topMost != before.topMost) {
    applyTopmost(window, after.topMost);
    applyTimer(window, after.topMost);
  }
  applyTray(window, after.clickThrough);
  // Frames are presented only on change: a new style shows nothing until one is drawn.
  // The system's own repainting of the new style (the class background erased) comes first,
  // so the frame asked for lands over it.
  UpdateWindow(window);
  requestFrame(*context->input, FrameRequest::Repaint);
}

void chooseOptions(HWND window, const WindowOptions& next) {
  const WindowOptions before = effectiveWindowOptions(*room);
  storeWindowOptions(*context->store, room->chosen, next);
  room->chosen = next;
  applyOptions(window, before, effectiveWindowOptions(*room));
}

std::vector<WindowAbove> windowsAbove(HWND window) {
  std::vector<WindowAbove> above;
  const DWORD ownProcess = GetCurrentProcessId();
  HWND other = GetWindow(window, GW_HWNDPREV);
  for (int count = 0; other && count < 256; ++count, other = GetWindow(other, GW_HWNDPREV)) {
    RECT rect{};
    GetWindowRect(other, &rect);
    DWORD process = 0;
    GetWindowThreadProcessId(other, &process);
    above.push_back({screenRectOf(rect), IsWindowVisible(other) != FALSE, (exStyleOf(other) & WS_EX_TOPMOST) != 0,
                     process == ownProcess});
  }
  return above;
}

bool fullScreenGameRunning() {
  using QueryNotificationStateFunction = HRESULT(WINAPI*)(int*);
  static const auto queryState =
      systemFunction<QueryNotificationStateFunction>(L"shell32.dll", "SHQueryUserNotificationState");
  int state = 0;
  return queryState && SUCCEEDED(queryState(&state)) && state == notificationStateRunningD3DFullScreen;
}

void checkTopmost(HWND window) {
  TopmostCheck check;
  check.topMost = effectiveWindowOptions(*room).topMost;
  check.menuOpen = room->menuOpen;
  check.modalOpen = modalOpen(window);
  check.movingOrSizing = room->movingOrSizing;
  if (!check.topMost || check.menuOpen || check.modalOpen || check.movingOrSizing) return;
  check.lostTopmost = (exStyleOf(window) & WS_EX_TOPMOST) == 0;
  RECT rect{};
  GetWindowRect(window, &rect);
  check.covered = coveredByTopmostWindow(screenRectOf(rect), windowsAbove(window));
  if (!check.lostTopmost && !check.covered) return;
  check.fullScreenGame = fullScreenGameRunning();
  if (shouldReassertTopmost(check)) applyTopmost(window, true);
}

void showMenuAt(HWND window, POINT at, bool fromTray) {
  MenuState state;
  state.elevated = context->elevated;
  state.options = room->chosen;
  state.layeredAvailable = room->layeredAvailable;
  state.paused = context->input->pause.manual;
  HMENU menu = CreatePopupMenu();
  struct Builder {
    static void fill(HMENU menu, const std::vector<MenuEntry>& entries) {
      for (const MenuEntry& entry : entries) {
        if (entry.separator) {
          AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
          continue;
        }
        const UINT greyed = entry.enabled ? 0 : MF_GRAYED;
        if (!entry.submenu.empty()) {
          HMENU submenu = CreatePopupMenu();
          fill(submenu, entry.submenu);
          AppendMenuW(menu, MF_POPUP | greyed, reinterpret_cast<UINT_PTR>(submenu), entry.text);
          continue;
        }
        AppendMenuW(menu, MF_STRING | greyed | (entry.checked && !entry.radio ? MF_CHECKED : 0), entry.id, entry.text);
        if (entry.checked && entry.radio) CheckMenuRadioItem(menu, entry.id, entry.id, entry.id, MF_BYCOMMAND);
      }
    }
  };
  Builder::fill(menu, windowMenuEntries(state));
  // Without this the menu does not close when the user clicks elsewhere.
  SetForegroundWindow(window);
  TrackPopupMenu(menu, 0, at.x, at.y, 0, window, nullptr);
  // From the notification area the menu would otherwise not close on the next click away.
  if (fromTray) PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

bool handleTrayEvent(HWND window, WPARAM wParam, LPARAM lParam) {
  switch (trayActionFor(LOWORD(lParam), modalOpen(window))) {
    case TrayAction::none:
      return false;
    case TrayAction::bringModalForward:
      bringModalForward(window);
      return true;
    case TrayAction::turnClickThroughOff: {
      WindowOptions next = room->chosen;
      next.clickThrough = false;
      chooseOptions(window, next);
      return true;
    }
    case TrayAction::openMenu:
      // The icon's place, not the cursor's, so the keyboard's menu opens by the icon too.
      showMenuAt(window, POINT{static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam))}, true);
      return true;
  }
  return false;
}

}  // namespace

void prepareWindowOptions(WindowContext& windowContext) {
  context = &windowContext;
  room = &windowContext.windowOptions;
  room->chosen = readWindowOptions(*context->store);
  room->layeredAvailable = layeredWindowsShow();
}

WindowOptions effectiveWindowOptions(const WindowOptionsState& state) {
  return effectiveOptions(state.chosen, state.layeredAvailable);
}

OuterSize layoutOuterSizeForStyles(const KeyboardLayout& layout, int32_t dpi, const WindowStyles& styles) {
  const OuterSize layoutOuter = layoutOuterSizeForDpi(layout, dpi);
  if (styles.style == window_style::framed) return layoutOuter;
  return layoutOuterSizeInFrame(layoutOuter, defaultFrameSize(dpi),
                                frameSizeOf(frameInsetsFor(styles.style, styles.exStyle, dpi)));
}

OuterSize layoutOuterSizeForWindow(HWND window, const KeyboardLayout& layout) {
  const int32_t dpi = windowDpi(window);
  const OuterSize layoutOuter = layoutOuterSizeForDpi(layout, dpi);
  // The ordinary frame is what the layout's size was always measured in.
  if (!(styleOf(window) & WS_POPUP)) return layoutOuter;
  return layoutOuterSizeInFrame(layoutOuter, defaultFrameSize(dpi),
                                frameSizeOf(frameInsetsFor(styleOf(window), exStyleOf(window), dpi)));
}

bool windowFrameChanging() { return room && room->frameChanging; }

void startWindowOptions(HWND window) {
  if (!room) return;
  const WindowOptions effective = effectiveWindowOptions(*room);
  applyLayers(window, effective);
  applyTimer(window, effective.topMost);
  applyTray(window, effective.clickThrough);
  room->taskbarCreatedMessage = RegisterWindowMessageW(L"TaskbarCreated");
  // An elevated program does not get the message from a lower Explorer without this.
  using ChangeFilterFunction = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static const auto changeFilter = systemFunction<ChangeFilterFunction>(L"user32.dll", "ChangeWindowMessageFilterEx");
  if (context->elevated && room->taskbarCreatedMessage && changeFilter)
    changeFilter(window, room->taskbarCreatedMessage, MSGFLT_ALLOW, nullptr);
}

void stopWindowOptions(HWND window) {
  if (!room) return;
  KillTimer(window, topmostTimerId);
  if (room->trayShown) removeTrayIcon(window);
  room->trayShown = false;
}

void showWindowMenu(HWND window, POINT at) { showMenuAt(window, at, false); }

bool handleWindowOptionsMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!room) return false;
  if (message == room->taskbarCreatedMessage && message != 0) {
    // Explorer started again and knows no icons.
    if (room->trayShown) {
      room->trayShown = false;
      applyTray(window, true);
    }
    result = 0;
    return true;
  }
  const bool frameless = (styleOf(window) & WS_POPUP) != 0;
  switch (message) {
    case WM_NCHITTEST: {
      if (!frameless || IsIconic(window)) return false;
      RECT outer{};
      GetWindowRect(window, &outer);
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      result = frameHitTest(outer.right - outer.left, outer.bottom - outer.top, at.x - outer.left, at.y - outer.top,
                            resizeBandWidth(windowDpi(window)));
      return true;
    }
    case WM_LBUTTONDOWN: {
      if (!frameless) return false;
      // The system's own move loop, as from a caption; answering HTCAPTION over the client
      // instead would turn the right button into non-client messages that skip the menu.
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(window, &at);
      ReleaseCapture();
      SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
      result = 0;
      return true;
    }
    case WM_CONTEXTMENU: {
      // Without a frame there is no system menu: the keyboard's and the resize band's
      // requests open Keyvista's menu.
      if (!frameless) return false;
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (lParam == -1) {
        // Shift+F10 or the menu key: by the picture's top-left corner.
        at = POINT{0, 0};
        ClientToScreen(window, &at);
      } else if (SendMessageW(window, WM_NCHITTEST, 0, lParam) == HTCLIENT) {
        return false;  // a right click on the picture has shown the menu already
      }
      showMenuAt(window, at, false);
      result = 0;
      return true;
    }
    case WM_COMMAND: {
      WindowOptions next;
      if (!optionsAfterCommand(room->chosen, LOWORD(wParam), room->layeredAvailable, next)) return false;
      chooseOptions(window, next);
      result = 0;
      return true;
    }
    case WM_TIMER:
      if (wParam != topmostTimerId) return false;
      checkTopmost(window);
      result = 0;
      return true;
    case trayCallbackMessage:
      if (!handleTrayEvent(window, wParam, lParam)) return false;
      result = 0;
      return true;
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      room->menuOpen = message == WM_ENTERMENULOOP;
      return false;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      room->movingOrSizing = message == WM_ENTERSIZEMOVE;
      return false;
    case WM_DWMCOMPOSITIONCHANGED: {
      // Windows 7 switched between Aero and Basic: layered windows show or stop showing.
      const WindowOptions before = effectiveWindowOptions(*room);
      room->layeredAvailable = layeredWindowsShow();
      const WindowOptions after = effectiveWindowOptions(*room);
      if (after != before) applyOptions(window, before, after);
      return false;
    }
  }
  return false;
}
