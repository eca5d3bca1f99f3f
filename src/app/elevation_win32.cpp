// Asking the process token whether it is elevated, and starting this exe with the "runas" verb.
#include "app/elevation.h"

#include <windows.h>

#include <shellapi.h>

#include "app/startup.h"

bool processIsElevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                  elevation.TokenIsElevated != 0;
  CloseHandle(token);
  return elevated;
}

bool startElevated(const std::wstring& path) {
  // Quoted, so that a folder name with spaces cannot make the shell run another program.
  std::wstring file = restartCommandLine(path);
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  // The process ends right after: the call must be done before it returns. A failure is
  // told by the program's own message, not by a system box before it.
  run.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  run.lpVerb = L"runas";
  run.lpFile = file.c_str();
  run.nShow = SW_SHOW;
  return ShellExecuteExW(&run) != FALSE;
}
