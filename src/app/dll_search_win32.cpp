// The DLL search kept to the system folder, with the Windows 8 call looked up where it exists.
#include "app/dll_search.h"

#include <windows.h>

#include "platform/system_library_win32.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

void restrictDllSearchToSystemFolder() {
  // Takes the working folder out of the search even where the call below is missing.
  SetDllDirectoryW(L"");
  // SetDefaultDllDirectories came with Windows 8 and update KB2533623 for Windows 7: looked
  // up rather than imported, so that an un-updated Windows 7 still starts the program.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  auto setDefault = systemFunction<SetDefaultDllDirectoriesFunction>(L"kernel32.dll", "SetDefaultDllDirectories");
  if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
