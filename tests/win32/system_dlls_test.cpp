// DLLs found at run time: from the system folder, never from beside the exe.
#include "render/system_dlls.h"
#include "platform/system_library_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring exeFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

TEST(SystemDlls, FindsDirect3DAndD3dxEntryPointsInTheSystemFolder) {
  const SystemDlls& dlls = systemDlls();
  EXPECT_NE(dlls.d3d9, nullptr);
  EXPECT_NE(dlls.direct3DCreate9, nullptr);
  EXPECT_NE(dlls.direct3DCreate9Ex, nullptr);
  EXPECT_NE(dlls.d3dx, nullptr);
  EXPECT_NE(dlls.d3dxCreateFontW, nullptr);
  EXPECT_NE(dlls.d3dxCreateSprite, nullptr);
  EXPECT_EQ(&systemDlls(), &dlls);  // loaded once
}

TEST(SystemDlls, RefusesADllThatLiesOnlyBesideTheExe) {
  // The build puts the tests' decoy DLL beside this test exe.
  std::wstring beside = exeFolder() + L"kvdecoy.dll";
  ASSERT_NE(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES) << "kvdecoy.dll not built";
  // The ordinary search finds it there (as data only, so its code does not run) ...
  HMODULE found = LoadLibraryExW(L"kvdecoy.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(found, nullptr);
  if (found) FreeLibrary(found);
  // ... the system-folder load does not.
  EXPECT_EQ(systemLibrary(L"kvdecoy.dll"), nullptr);
}

}  // namespace
