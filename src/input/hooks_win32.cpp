// The low-level keyboard and mouse hooks: installed and removed for WinMain, each event
// decoded into an input record and applied at once (kept tiny: they run for every event).
#include <windows.h>

#include <optional>

#include "config/live_settings.h"
#include "config/text_ops.h"
#include "input/foreground_pause.h"
#include "input/foreground_win32.h"
#include "input/hook_decode.h"
#include "input/hooks.h"
#include "input/input_clock.h"
#include "input/input_record.h"
#include "input/input_state.h"

namespace {

// What the hook procedures work on, as startInputHooks was handed it.
struct HookTargets {
  const ConfigStore* store = nullptr;
  void* window = nullptr;
};

HookTargets hooked;
HHOOK keyboardHook = nullptr;
HHOOK mouseHook = nullptr;

// The hooks' own copy of the settings they use. The main thread is the store's only
// writer, so this is made again at most once per change, on the first event after it.
LiveSettings hookSettings;

const InputSettings& currentHookSettings() {
  refreshLiveSettings(hookSettings, *hooked.store);
  return hookSettings.input;
}

ForegroundWatch foregroundWatch;

// Whether the program in front is named in "pauseFor": asked before a key-down is shown,
// so the first key of a password already finds the pause on.
bool followForeground(const InputSettings& settings) {
  const bool named = !settings.pauseFor.empty() &&
                     foregroundIsNamed(foregroundWatch, foregroundWindowNow(), settings.pauseFor,
                                       hookSettings.storeChange, programPathOfWindow);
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
    if (isPaused(inputState.pause) != wasPaused) PostMessageW(static_cast<HWND>(hooked.window), pauseChangedMessage, 0, 0);
    if (titleCode) SetWindowTextW(static_cast<HWND>(hooked.window), formatInt(*titleCode).c_str());
    if (swallow) return 1;
  }
  return CallNextHookEx(keyboardHook, nCode, wParam, lParam);
}

LRESULT CALLBACK mouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode >= 0) {
    const MSLLHOOKSTRUCT& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const InputRecord record =
        decodeMouseEvent(static_cast<uint32_t>(wParam), event.pt.x, event.pt.y, event.mouseData, event.time);
    if (applyInputRecord(inputState, currentHookSettings(), record, wheelClockMs())) return 1;
  }
  return CallNextHookEx(mouseHook, nCode, wParam, lParam);
}

}  // namespace

bool startInputHooks(const ConfigStore& store, void* window, bool withMouseHook) {
  hooked.store = &store;
  hooked.window = window;
  // Global hooks document a module handle; low-level ones load nothing into other
  // processes, so this program's own handle is the right one. The system records the
  // module by its file name, which fails from a folder whose path passes MAX_PATH (seen
  // under Wine): then without one, which low-level hooks allow.
  HINSTANCE module = GetModuleHandleW(nullptr);
  auto install = [module](int kind, HOOKPROC procedure) {
    HHOOK hook = SetWindowsHookExW(kind, procedure, module, 0);
    return hook ? hook : SetWindowsHookExW(kind, procedure, nullptr, 0);
  };
  keyboardHook = install(WH_KEYBOARD_LL, keyboardHookProc);
  // Without the keyboard hook the program does not run on, so no mouse hook is left behind.
  if (keyboardHook && withMouseHook) mouseHook = install(WH_MOUSE_LL, mouseHookProc);
  return keyboardHook != nullptr;
}

bool followForegroundPause() {
  if (!hooked.store) return false;
  return followForeground(currentHookSettings());
}

void stopInputHooks() {
  // By handle, not by the settings: the dialog may have changed them since the install.
  if (keyboardHook) UnhookWindowsHookEx(keyboardHook);
  if (mouseHook) UnhookWindowsHookEx(mouseHook);
  keyboardHook = nullptr;
  mouseHook = nullptr;
}
