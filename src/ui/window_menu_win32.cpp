// The main window's popup menu on the real window (see window_menu_win32.h).
#include "ui/window_menu_win32.h"

#include "input/input_state.h"
#include "input/pause.h"
#include "input/press_counts.h"
#include "ui/browser_source_dialog.h"
#include "config/optional_settings.h"
#include "ui/look_menu.h"
#include "render/renderer_choice.h"
#include "ui/resource_ids.h"
#include "ui/settings_dialog.h"
#include "ui/tray_icon_win32.h"
#include "ui/window_context.h"
#include "ui/window_frame_win32.h"
#include "ui/window_notices_win32.h"
#include "ui/window_overlay_win32.h"

namespace {

HWND windowOf(void* window) { return static_cast<HWND>(window); }

// What the rows show.
bool restartAsAdministratorShown(const MenuState& s) { return offersRestartAsAdministrator(s.elevated); }
bool layeredAvailable(const MenuState& s) { return s.layeredAvailable; }
bool topMost(const MenuState& s) { return s.options.topMost; }
bool frameless(const MenuState& s) { return s.options.frameless; }
bool paused(const MenuState& s) { return s.paused; }
bool drawnInSoftware(const MenuState& s) { return s.drawnInSoftware; }
bool drawInSoftwareOffered(const MenuState& s) { return s.drawInSoftwareOffered; }
bool seeThrough(const MenuState& s) { return s.options.seeThrough; }
bool clickThrough(const MenuState& s) { return s.layeredAvailable && s.options.clickThrough; }

template <int index>
bool opacityIs(const MenuState& s) {
  return s.layeredAvailable && clampOpacity(s.options.opacity) == opacityChoices[index];
}

template <size_t index>
bool lookIs(const MenuState& s) {
  return s.store && lookIsCurrent(*s.store, index);
}
template <const OptionalSetting& row, const int32_t* choices, size_t index>
bool tapTimingIsChoice(const MenuState& s) {
  return s.store && tapTimingIs(*s.store, row, choices[index]);
}
template <size_t index>
bool keepIs(const MenuState& s) { return tapTimingIsChoice<keepTapsLitSetting, keepTapsChoices, index>(s); }
template <size_t index>
bool fadeIs(const MenuState& s) { return tapTimingIsChoice<fadeOutSetting, fadeOutChoices, index>(s); }

// What the items do.
void openSettings(void* window, uint32_t) { openSettingsDialog(windowOf(window)); }
void openBrowserSource(void* window, uint32_t) { openBrowserSourceDialog(windowOf(window)); }

void resetWindowSize(void* window, uint32_t) {
  OuterSize size = layoutOuterSizeForWindow(windowOf(window), *windowContext().layout);
  // The height then passes through the aspect rule like any other resize.
  SetWindowPos(windowOf(window), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE);
}

void exitProgram(void* window, uint32_t) {
  *windowContext().exitRequested = true;
  saveWindowPosition(windowOf(window));
}

void restartProgram(void* window, uint32_t) {
  *windowContext().exitRequested = true;
  *windowContext().restartRequested = true;
  saveWindowPosition(windowOf(window));
}

void restartAsAdministrator(void* window, uint32_t) {
  WindowContext& context = windowContext();
  if (!context.restartElevated) return;
  *context.exitRequested = true;
  *context.restartRequested = true;
  *context.restartElevated = true;
  saveWindowPosition(windowOf(window));
}

// The chosen options with one changed.
template <void (*change)(WindowOptions& options, uint32_t id)>
void changeOptions(void* window, uint32_t id) {
  WindowOptions next = windowContext().windowOptions.chosen;
  change(next, id);
  chooseWindowOptions(windowOf(window), next);
}
void flipTopMost(WindowOptions& o, uint32_t) { o.topMost = !o.topMost; }
void flipFrame(WindowOptions& o, uint32_t) { o.frameless = !o.frameless; }
void flipClickThrough(WindowOptions& o, uint32_t) { o.clickThrough = !o.clickThrough; }
void takeOpacity(WindowOptions& o, uint32_t id) { o.opacity = opacityChoices[id - IDM_OPACITY_FIRST]; }

// Stored and shown at once, then drawn by the renderer it needs.
void flipSeeThrough(void* window, uint32_t) {
  WindowOptions next = windowContext().windowOptions.chosen;
  next.seeThrough = !next.seeThrough;
  chooseWindowOptions(windowOf(window), next);
  const WindowContext& context = windowContext();
  if (context.seeThroughChanged) context.seeThroughChanged(context.switchTarget, next.seeThrough);
}

void togglePause(void* window, uint32_t) {
  InputState& input = *windowContext().input;
  if (setManualPause(input.pause, input, !input.pause.manual)) showPauseInTitle(windowOf(window));
}

void switchRenderer(void*, uint32_t) {
  const WindowContext& context = windowContext();
  if (context.switchRenderer) context.switchRenderer(context.switchTarget);
}

// Accidental resets are what users of counters complain about most: ask first, No default.
void askToResetCounters(void* window, uint32_t) {
  if (MessageBoxW(windowOf(window), L"Set every counter to 0?", L"Keyvista", MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return;
  resetPressCounts(windowContext().input->counts);
  requestFrame(*windowContext().input);
}

// A look's colours are stored as the settings dialog stores them; the next frame shows them.
void takeLook(void*, uint32_t id) {
  chooseLook(*windowContext().store, id - IDM_LOOK_FIRST);
  requestFrame(*windowContext().input);
}
void takeKeepTapsLit(void*, uint32_t id) {
  chooseTapTiming(*windowContext().store, keepTapsLitSetting, keepTapsChoices[id - IDM_KEEP_TAPS_FIRST]);
}
void takeFadeOut(void*, uint32_t id) {
  chooseTapTiming(*windowContext().store, fadeOutSetting, fadeOutChoices[id - IDM_FADE_OUT_FIRST]);
}

constexpr MenuRow item(uint32_t id, const wchar_t* text, MenuAction action, MenuCondition shown = nullptr,
                       MenuCondition enabled = nullptr, MenuCondition checked = nullptr, bool radio = false) {
  return {MenuRowKind::item, id, text, shown, enabled, checked, radio, action};
}
constexpr MenuRow separator() { return {MenuRowKind::separator, 0, nullptr, nullptr, nullptr, nullptr, false}; }
constexpr MenuRow submenu(const wchar_t* text, MenuCondition enabled) {
  return {MenuRowKind::submenuBegin, 0, text, nullptr, enabled, nullptr, false};
}
constexpr MenuRow submenuEnd() { return {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false}; }

// The menu, top to bottom. A new item is a row here: its id (resource_ids.h), its text, the
// function choosing it runs (any room's, taking the window and the id), and when it is shown,
// greyed or marked, as conditions on MenuState (whose store holds every setting).
const MenuRow windowMenuRows[] = {
    item(IDM_SETTINGS, L"Settings", openSettings),
    item(IDM_RESET_SIZE, L"Reset window size", resetWindowSize),
    item(IDM_EXIT, L"Exit", exitProgram),
    item(IDM_RESTART, L"Restart", restartProgram),
    // Only a program with administrator rights sees the keys typed into one that has them.
    item(IDM_RESTART_ADMIN, L"Restart as administrator", restartAsAdministrator, restartAsAdministratorShown),
    separator(),
    item(IDM_ALWAYS_ON_TOP, L"Always on top", changeOptions<flipTopMost>, nullptr, nullptr, topMost),
    item(IDM_HIDE_FRAME, L"Hide frame", changeOptions<flipFrame>, nullptr, nullptr, frameless),
    item(IDM_CLICK_THROUGH, L"Click-through", changeOptions<flipClickThrough>, nullptr, layeredAvailable, clickThrough),
    submenu(L"Opacity", layeredAvailable),
    item(IDM_OPACITY_FIRST + 0, L"100 %", changeOptions<takeOpacity>, nullptr, layeredAvailable, opacityIs<0>, true),
    item(IDM_OPACITY_FIRST + 1, L"80 %", changeOptions<takeOpacity>, nullptr, layeredAvailable, opacityIs<1>, true),
    item(IDM_OPACITY_FIRST + 2, L"60 %", changeOptions<takeOpacity>, nullptr, layeredAvailable, opacityIs<2>, true),
    item(IDM_OPACITY_FIRST + 3, L"40 %", changeOptions<takeOpacity>, nullptr, layeredAvailable, opacityIs<3>, true),
    submenuEnd(),
    // Keyvista's picture in OBS without capturing the window.
    item(IDM_BROWSER_SOURCE, L"Browser source\u2026", openBrowserSource),
    separator(),
    // The picture: colour sets (one keys out cleanly in OBS) and how long quick taps show.
    submenu(L"Look", nullptr),
    item(IDM_LOOK_FIRST + 0, L"Classic", takeLook, nullptr, nullptr, lookIs<0>, true),
    item(IDM_LOOK_FIRST + 1, L"Green screen", takeLook, nullptr, nullptr, lookIs<1>, true),
    item(IDM_LOOK_FIRST + 2, L"Dark", takeLook, nullptr, nullptr, lookIs<2>, true),
    item(IDM_LOOK_FIRST + 3, L"Light", takeLook, nullptr, nullptr, lookIs<3>, true),
    submenuEnd(),
    submenu(L"Keep taps lit", nullptr),
    item(IDM_KEEP_TAPS_FIRST + 0, L"Off", takeKeepTapsLit, nullptr, nullptr, keepIs<0>, true),
    item(IDM_KEEP_TAPS_FIRST + 1, L"100 ms", takeKeepTapsLit, nullptr, nullptr, keepIs<1>, true),
    item(IDM_KEEP_TAPS_FIRST + 2, L"250 ms", takeKeepTapsLit, nullptr, nullptr, keepIs<2>, true),
    submenuEnd(),
    submenu(L"Fade out", nullptr),
    item(IDM_FADE_OUT_FIRST + 0, L"Off", takeFadeOut, nullptr, nullptr, fadeIs<0>, true),
    item(IDM_FADE_OUT_FIRST + 1, L"150 ms", takeFadeOut, nullptr, nullptr, fadeIs<1>, true),
    item(IDM_FADE_OUT_FIRST + 2, L"300 ms", takeFadeOut, nullptr, nullptr, fadeIs<2>, true),
    submenuEnd(),
    separator(),
    item(IDM_PAUSE, L"Pause", togglePause, nullptr, nullptr, paused),
    item(IDM_RESET_COUNTERS, L"Reset counters", askToResetCounters),
    separator(),
    item(IDM_DRAW_IN_SOFTWARE, L"Draw in software", switchRenderer, nullptr, drawInSoftwareOffered, drawnInSoftware),
    // The background's colour transparent on screen: the keys float over the game.
    item(IDM_SEE_THROUGH, L"See-through background", flipSeeThrough, nullptr, nullptr, seeThrough),
};
constexpr size_t windowMenuRowCount = sizeof(windowMenuRows) / sizeof(windowMenuRows[0]);

MenuState menuStateNow() {
  const WindowContext& context = windowContext();
  MenuState state;
  state.store = context.store;
  state.elevated = context.elevated;
  state.options = context.windowOptions.chosen;
  state.layeredAvailable = context.windowOptions.layeredAvailable;
  state.paused = context.input->pause.manual;
  state.drawnInSoftware = context.rendererChoice && drawInSoftwareTicked(*context.rendererChoice);
  state.drawInSoftwareOffered = !context.rendererChoice || drawInSoftwareOffered(*context.rendererChoice);
  return state;
}

void appendEntries(HMENU menu, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT greyed = entry.enabled ? 0 : MF_GRAYED;
    if (!entry.submenu.empty()) {
      HMENU submenu = CreatePopupMenu();
      appendEntries(submenu, entry.submenu);
      AppendMenuW(menu, MF_POPUP | greyed, reinterpret_cast<UINT_PTR>(submenu), entry.text);
      continue;
    }
    AppendMenuW(menu, MF_STRING | greyed | (entry.checked && !entry.radio ? MF_CHECKED : 0), entry.id, entry.text);
    if (entry.checked && entry.radio) CheckMenuRadioItem(menu, entry.id, entry.id, entry.id, MF_BYCOMMAND);
  }
}

void showMenuAt(HWND window, POINT at, bool fromTray) {
  HMENU menu = CreatePopupMenu();
  appendEntries(menu, windowMenuEntries(menuStateNow()));
  // Without this the menu does not close when the user clicks elsewhere.
  SetForegroundWindow(window);
  TrackPopupMenu(menu, 0, at.x, at.y, 0, window, nullptr);
  // From the notification area the menu would otherwise not close on the next click away.
  if (fromTray) PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

bool handleTrayEvent(HWND window, WPARAM wParam, LPARAM lParam) {
  const bool clickThrough = effectiveWindowOptions(windowContext().windowOptions).clickThrough;
  switch (trayActionFor(LOWORD(lParam), modalOpen(window), clickThrough)) {
    case TrayAction::none:
      return false;
    case TrayAction::bringModalForward:
      bringModalForward(window);
      return true;
    case TrayAction::turnClickThroughOff: {
      WindowOptions next = windowContext().windowOptions.chosen;
      next.clickThrough = false;
      chooseWindowOptions(window, next);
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

std::vector<MenuEntry> windowMenuEntries(const MenuState& state) {
  return menuEntries(windowMenuRows, windowMenuRowCount, state);
}

void showWindowMenu(HWND window, POINT at) { showMenuAt(window, at, false); }

void runMenuCommand(uint32_t command, HWND window) {
  const MenuRow* row = offeredMenuRow(windowMenuRows, windowMenuRowCount, command, menuStateNow());
  if (row && row->action) row->action(window, command);
}

bool handleWindowMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CONTEXTMENU: {
      // Without a frame there is no system menu: the keyboard's and the resize band's
      // requests open Keyvista's menu.
      if (!(GetWindowLongW(window, GWL_STYLE) & WS_POPUP)) return false;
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
    case trayCallbackMessage:
      if (!handleTrayEvent(window, wParam, lParam)) return false;
      result = 0;
      return true;
  }
  return false;
}
