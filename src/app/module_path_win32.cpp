// The running executable's path from Windows, however long it is.
#include "app/module_path.h"

#include <windows.h>

#include "app/startup.h"

std::wstring modulePath() {
  // Long paths do not fit MAX_PATH; grow until the name is not cut short.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring moduleDirectory() { return directoryOfPath(modulePath()); }
