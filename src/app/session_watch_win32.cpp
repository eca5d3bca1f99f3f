#include "app/session_watch.h"

#include "input/input_upkeep.h"
#include "render/system_dlls.h"

namespace {

#ifndef NOTIFY_FOR_THIS_SESSION
#define NOTIFY_FOR_THIS_SESSION 0
#endif

using RegisterFunction = BOOL(WINAPI*)(HWND window, DWORD flags);
using UnregisterFunction = BOOL(WINAPI*)(HWND window);

InputState* watched = nullptr;
HWINEVENTHOOK foregroundHook = nullptr;
bool sessionRegistered = false;

// wtsapi32.dll is loaded from the system folder when first needed, so a copy beside the
// exe is never used and a Windows without it still starts.
HMODULE sessionApi() {
  static HMODULE module = loadSystemDll(L"wtsapi32.dll");
  return module;
}

void CALLBACK foregroundChanged(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  if (watched) rereadCapsLock(*watched);
}

}  // namespace

void startSessionWatch(HWND window, InputState& input) {
  watched = &input;
  // Out of context: the call comes to this thread's message loop, nothing is loaded elsewhere.
  foregroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, foregroundChanged, 0, 0,
                                   WINEVENT_OUTOFCONTEXT);
  HMODULE api = sessionApi();
  auto registerWindow = api ? reinterpret_cast<RegisterFunction>(
                                  reinterpret_cast<void*>(GetProcAddress(api, "WTSRegisterSessionNotification")))
                            : nullptr;
  sessionRegistered = registerWindow && registerWindow(window, NOTIFY_FOR_THIS_SESSION);
}

void stopSessionWatch(HWND window) {
  if (foregroundHook) UnhookWinEvent(foregroundHook);
  foregroundHook = nullptr;
  HMODULE api = sessionApi();
  auto unregisterWindow = api ? reinterpret_cast<UnregisterFunction>(
                                    reinterpret_cast<void*>(GetProcAddress(api, "WTSUnRegisterSessionNotification")))
                              : nullptr;
  if (sessionRegistered && unregisterWindow) unregisterWindow(window);
  sessionRegistered = false;
  watched = nullptr;
}
