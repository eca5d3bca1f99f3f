// The low-level keyboard and mouse hooks: installed and removed for WinMain, each event
// decoded into an input record and applied at once (kept tiny: they run for every event).
#include <windows.h>

#include <optional>

#include "config/live_settings.h"
#include "input/foreground_pause.h"
#include "input/foreground_win32.h"
#include "input/hook_decode.h"
#include "input/hooks.h"
#include "input/input_clock.h"
#include "input/input_record.h"
#include "input/input_state.h"

namespace {

// What the hook procedures work on, from startInputHooks to stopInputHooks. The procedures
// are handed no context, so it is the one record of this file.
struct HookRoom {
  const ConfigStore* store = nullptr;
  const WindowNotify* notify = nullptr;  // the window, told of pause changes and debug codes
  HHOOK keyboard = nullptr;
  HHOOK mouse = nullptr;
  // The hooks' own copy of the settings they use. The main thread is the store's only
  // writer, so this is made again at most once per change, on the first event after it.
  LiveSettings settings;
  // The program in front, as last looked up for "pauseFor".
  ForegroundWatch foreground;
};

HookRoom hooks;

const InputSettings& currentHookSettings() {
  refreshLiveSettings(hooks.settings, *hooks.store);
  return hooks.settings.input;
}

// Whether the program in front is named in "pauseFor": asked before a key-down is shown,
// so the first key of a password already finds the pause on.
bool followForeground(const InputSettings& settings) {
  const bool named = !settings.pauseFor.empty() &&
                     foregroundIsNamed(hooks.foreground, foregroundWindowNow(), settings.pauseFor,
                                       hooks.settings.storeChange, programPathOfWindow);
  return setAutomaticPause(inputState.pause, inputState, named);
}

LRESULT CALLBACK keyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // A negative code must go on untouched; events arrive with HC_ACTION (0).
  if (nCode >= 0) {
    const KBDLLHOOKSTRUCT& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const InputRecord record = decodeKeyboardEvent(static_cast<uint32_t>(wParam), event.vkCode, event.flags);
    std::optional<int32_t> titleCode;
    const InputSettings& settings = currentHookSettings();
    const bool wasPaused = isPaused(inputState.pause);
    if (record.action == InputAction::Down) followForeground(settings);
    bool swallow = applyInputRecord(inputState, settings, record, wheelClockMs(), &titleCode);
    // The code first: the key that ends the pause leaves the title the pause's, as it shows.
    if (titleCode) notifyWindow(*hooks.notify, WindowNotice::ShowCode, *titleCode);
    if (isPaused(inputState.pause) != wasPaused) notifyWindow(*hooks.notify, WindowNotice::PauseChanged);
    if (swallow) return 1;
  }
  return CallNextHookEx(hooks.keyboard, nCode, wParam, lParam);
}

LRESULT CALLBACK mouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode >= 0) {
    const MSLLHOOKSTRUCT& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const InputRecord record =
        decodeMouseEvent(static_cast<uint32_t>(wParam), event.pt.x, event.pt.y, event.mouseData, event.time);
    if (applyInputRecord(inputState, currentHookSettings(), record, wheelClockMs())) return 1;
  }
  return CallNextHookEx(hooks.mouse, nCode, wParam, lParam);
}

}  // namespace

bool startInputHooks(const ConfigStore& store, const WindowNotify& notify, bool withMouseHook) {
  hooks.store = &store;
  hooks.notify = &notify;
  // Global hooks document a module handle; low-level ones load nothing into other
  // processes, so this program's own handle is the right one. The system records the
  // module by its file name, which fails from a folder whose path passes MAX_PATH (seen
  // under Wine): then without one, which low-level hooks allow.
  HINSTANCE module = GetModuleHandleW(nullptr);
  auto install = [module](int kind, HOOKPROC procedure) {
    HHOOK hook = SetWindowsHookExW(kind, procedure, module, 0);
    return hook ? hook : SetWindowsHookExW(kind, procedure, nullptr, 0);
  };
  hooks.keyboard = install(WH_KEYBOARD_LL, keyboardHookProc);
  // Without the keyboard hook the program does not run on, so no mouse hook is left behind.
  if (hooks.keyboard && withMouseHook) hooks.mouse = install(WH_MOUSE_LL, mouseHookProc);
  return hooks.keyboard != nullptr;
}

bool followForegroundPause() {
  if (!hooks.store) return false;
  return followForeground(currentHookSettings());
}

void stopInputHooks() {
  // By handle, not by the settings: the dialog may have changed them since the install.
  if (hooks.keyboard) UnhookWindowsHookEx(hooks.keyboard);
  if (hooks.mouse) UnhookWindowsHookEx(hooks.mouse);
  hooks.keyboard = nullptr;
  hooks.mouse = nullptr;
}
