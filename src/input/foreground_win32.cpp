// Windows side of the automatic pause: the foreground window and the program behind it.
#include <windows.h>

#include "input/foreground_pause.h"
#include "input/foreground_win32.h"

uintptr_t foregroundWindowNow() { return reinterpret_cast<uintptr_t>(GetForegroundWindow()); }

bool programPathOfWindow(uintptr_t window, std::wstring& path) {
  DWORD processId = 0;
  GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId);
  if (processId == 0) return false;
  // The limited right is granted for most processes, elevated ones included; a protected
  // or otherwise refusing process counts as not named.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  wchar_t buffer[1024];
  DWORD length = static_cast<DWORD>(sizeof buffer / sizeof buffer[0]);
  const bool found = QueryFullProcessImageNameW(process, 0, buffer, &length) != FALSE;
  CloseHandle(process);
  if (!found) return false;
  path.assign(buffer, length);
  return true;
}
