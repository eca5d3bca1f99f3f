// The overlay options on the real window (see window_overlay_win32.h).
#include "ui/window_overlay_win32.h"

#include <vector>

#include "config/colors.h"
#include "config/config_store.h"
#include "input/input_state.h"
#include "platform/system_library_win32.h"
#include "render/window_renderer.h"
#include "ui/tray_icon_win32.h"
#include "ui/window_context.h"
#include "ui/window_frame_win32.h"

namespace {

// The options' part of the window's record, once they are read.
WindowOptionsState* preparedOptions() {
  WindowContext* context = windowContextInUse();
  return context && context->windowOptions.prepared ? &context->windowOptions : nullptr;
}

constexpr UINT_PTR topmostTimerId = 0x4B56;
constexpr UINT topmostCheckMilliseconds = 1000;

// Whether the picture shows in a layered window is the renderer's answer (Direct3D needs
// the desktop composed); a window without a renderer draws nothing to lose.
bool layeredWindowsShow(const WindowContext& context) {
  const WindowRenderer* renderer = context.renderer;
  return !renderer || renderer->layeredShowsPicture(renderer->self);
}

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

ScreenRect screenRectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The background colour as the frame draws it, as a colour key.
uint32_t backgroundKey(const ConfigStore& store) { return colorKeyOf(frameColor(store, backgroundColorKeys)); }

void applyLayers(HWND window, WindowOptionsState& room, const WindowOptions& effective) {
  const DWORD before = exStyleOf(window);
  const DWORD after = exStyleWithLayers(before, effective);
  if (after != before) SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(after));
  room.keyApplied = false;
  // A layered window without attributes is never shown, at 100 % too.
  if (!isLayered(effective)) return;
  DWORD flags = LWA_ALPHA;
  COLORREF key = 0;
  if (effective.seeThrough) {
    const ConfigStore& store = *windowContext().store;
    room.keyStoreChange = storeChangeCount(store);
    room.keyColor = backgroundKey(store);
    room.keyApplied = true;
    key = room.keyColor;
    flags |= LWA_COLORKEY;
  }
  SetLayeredWindowAttributes(window, key, alphaForOpacity(effective.opacity), flags);
}

// A new background colour (the settings dialog, a look) becomes the new key.
void followBackground(HWND window, WindowOptionsState& room) {
  if (!room.keyApplied) return;
  const ConfigStore& store = *windowContext().store;
  const uint32_t change = storeChangeCount(store);
  if (change == room.keyStoreChange) return;
  room.keyStoreChange = change;
  const uint32_t key = backgroundKey(store);
  if (key == room.keyColor) return;
  room.keyColor = key;
  SetLayeredWindowAttributes(window, key, alphaForOpacity(effectiveWindowOptions(room).opacity),
                             LWA_ALPHA | LWA_COLORKEY);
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

void applyTray(HWND window, WindowOptionsState& room, const WindowOptions& effective) {
  const bool shown = trayIconShown(effective);
  if (shown == room.trayShown && (!shown || room.trayTipClickThrough == effective.clickThrough)) return;
  if (shown) {
    room.trayShown = addTrayIcon(window, static_cast<HINSTANCE>(windowContext().instance), trayCallbackMessage,
                                 effective.clickThrough ? trayIconTip : trayIconMenuTip);
    room.trayTipClickThrough = effective.clickThrough;
  } else {
    removeTrayIcon(window);
    room.trayShown = false;
  }
}

// Moves the window from one set of effective options to another.
void applyOptions(HWND window, WindowOptionsState& room, const WindowOptions& before, const WindowOptions& after) {
  if (after.frameless != before.frameless) applyFrame(window, after.frameless);
  applyLayers(window, room, after);
  if (after.topMost != before.topMost) {
    applyTopmost(window, after.topMost);
    applyTimer(window, after.topMost);
  }
  applyTray(window, room, after);
  // Frames are presented only on change: a new style shows nothing until one is drawn.
  // The system's own repainting of the new style (the class background erased) comes first,
  // so the frame asked for lands over it.
  UpdateWindow(window);
  requestFrame(*windowContext().input, FrameRequest::Repaint);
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

void checkTopmost(HWND window, const WindowOptionsState& room) {
  TopmostCheck check;
  check.topMost = effectiveWindowOptions(room).topMost;
  check.menuOpen = room.menuOpen;
  check.modalOpen = modalOpen(window);
  check.movingOrSizing = room.movingOrSizing;
  if (!check.topMost || check.menuOpen || check.modalOpen || check.movingOrSizing) return;
  check.lostTopmost = (exStyleOf(window) & WS_EX_TOPMOST) == 0;
  RECT rect{};
  GetWindowRect(window, &rect);
  check.covered = coveredByTopmostWindow(screenRectOf(rect), windowsAbove(window));
  if (!check.lostTopmost && !check.covered) return;
  check.fullScreenGame = fullScreenGameRunning();
  if (shouldReassertTopmost(check)) applyTopmost(window, true);
}

}  // namespace

void prepareWindowOptions(WindowContext& context) {
  WindowOptionsState& room = context.windowOptions;
  room.chosen = readWindowOptions(*context.store);
  room.layeredAvailable = layeredWindowsShow(context);
  room.prepared = true;
}

bool windowOptionsPrepared() { return preparedOptions() != nullptr; }

void refreshLayeredWindows(HWND window) {
  WindowOptionsState* room = preparedOptions();
  WindowContext* context = windowContextInUse();
  if (!room || !context) return;
  const WindowOptions before = effectiveWindowOptions(*room);
  room->layeredAvailable = layeredWindowsShow(*context);
  const WindowOptions after = effectiveWindowOptions(*room);
  if (after != before) applyOptions(window, *room, before, after);
}

WindowOptions effectiveWindowOptions(const WindowOptionsState& state) {
  return effectiveOptions(state.chosen, state.layeredAvailable);
}

void startWindowOptions(HWND window) {
  WindowOptionsState* room = preparedOptions();
  if (!room) return;
  const WindowOptions effective = effectiveWindowOptions(*room);
  applyLayers(window, *room, effective);
  applyTimer(window, effective.topMost);
  applyTray(window, *room, effective);
  room->taskbarCreatedMessage = RegisterWindowMessageW(L"TaskbarCreated");
  // An elevated program does not get the message from a lower Explorer without this.
  using ChangeFilterFunction = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static const auto changeFilter = systemFunction<ChangeFilterFunction>(L"user32.dll", "ChangeWindowMessageFilterEx");
  if (windowContext().elevated && room->taskbarCreatedMessage && changeFilter)
    changeFilter(window, room->taskbarCreatedMessage, MSGFLT_ALLOW, nullptr);
}

void stopWindowOptions(HWND window) {
  WindowOptionsState* room = preparedOptions();
  if (!room) return;
  KillTimer(window, topmostTimerId);
  if (room->trayShown) removeTrayIcon(window);
  room->trayShown = false;
}

void chooseWindowOptions(HWND window, const WindowOptions& next) {
  WindowOptionsState* room = preparedOptions();
  if (!room) return;
  const WindowOptions before = effectiveWindowOptions(*room);
  storeWindowOptions(*windowContext().store, room->chosen, next);
  room->chosen = next;
  applyOptions(window, *room, before, effectiveWindowOptions(*room));
}

bool modalOpen(HWND window) { return !IsWindowEnabled(window) || modalWindow(window) != nullptr; }

void bringModalForward(HWND window) {
  if (HWND modal = modalWindow(window)) SetForegroundWindow(modal);
}

bool handleWindowOverlayMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  WindowOptionsState* room = preparedOptions();
  if (!room) return false;
  if (message == room->taskbarCreatedMessage && message != 0) {
    // Explorer started again and knows no icons.
    if (room->trayShown) {
      room->trayShown = false;
      applyTray(window, *room, effectiveWindowOptions(*room));
    }
    result = 0;
    return true;
  }
  switch (message) {
    case WM_TIMER:
      if (wParam != topmostTimerId) return false;
      checkTopmost(window, *room);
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
    case WM_PAINT:
      // Before the picture is shown: it is drawn on the background colour of now.
      followBackground(window, *room);
      return false;
    case WM_DWMCOMPOSITIONCHANGED: {
      // Windows 7 switched between Aero and Basic: layered windows show or stop showing.
      refreshLayeredWindows(window);
      return false;
    }
  }
  return false;
}
