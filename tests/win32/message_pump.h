// Pumps the calling (main) thread's messages while a Windows-side test waits, as the
// program's message loop would.
#pragma once
#include <windows.h>

// Until `done` or the time is up; false on the time.
template <typename Done>
bool pumpUntil(Done done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(1);
  }
  return true;
}
