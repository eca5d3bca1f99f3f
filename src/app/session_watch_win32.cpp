// Session notifications through wtsapi32, looked up in the system folder when first needed.
#include "app/session_watch.h"

#include "platform/system_library_win32.h"

namespace {

#ifndef NOTIFY_FOR_THIS_SESSION
#define NOTIFY_FOR_THIS_SESSION 0
#endif

using RegisterFunction = BOOL(WINAPI*)(HWND window, DWORD flags);
using UnregisterFunction = BOOL(WINAPI*)(HWND window);

bool sessionRegistered = false;

// wtsapi32.dll is loaded from the system folder when first needed, so a copy beside the
// exe is never used and a Windows without it still starts.
HMODULE sessionModule() {
  static HMODULE module = systemLibrary(L"wtsapi32.dll");
  return module;
}

template <typename Function>
Function sessionApi(const char* name) {
  return systemFunction<Function>(sessionModule(), name);
}

}  // namespace

void startSessionWatch(HWND window) {
  auto registerWindow = sessionApi<RegisterFunction>("WTSRegisterSessionNotification");
  sessionRegistered = registerWindow && registerWindow(window, NOTIFY_FOR_THIS_SESSION);
}

void stopSessionWatch(HWND window) {
  auto unregisterWindow = sessionApi<UnregisterFunction>("WTSUnRegisterSessionNotification");
  if (sessionRegistered && unregisterWindow) unregisterWindow(window);
  sessionRegistered = false;
}
