#include "render/system_dlls.h"

#include <string>

namespace {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

template <typename Function>
Function entryPoint(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // GetProcAddress gives a generic FARPROC; the declared type is the contract.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

SystemDlls loadAll() {
  SystemDlls dlls;
  dlls.d3d9 = loadSystemDll(L"d3d9.dll");
  dlls.direct3DCreate9 = entryPoint<Direct3DCreate9Function>(dlls.d3d9, "Direct3DCreate9");
  dlls.direct3DCreate9Ex = entryPoint<Direct3DCreate9ExFunction>(dlls.d3d9, "Direct3DCreate9Ex");
  dlls.d3dx = loadSystemDll(L"d3dx9_43.dll");
  dlls.d3dxCreateFontW = entryPoint<D3DXCreateFontWFunction>(dlls.d3dx, "D3DXCreateFontW");
  dlls.d3dxCreateSprite = entryPoint<D3DXCreateSpriteFunction>(dlls.d3dx, "D3DXCreateSprite");
  return dlls;
}

}  // namespace

HMODULE loadSystemDll(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // Windows 7 without update KB2533623 does not know the flag: name the file by its full
  // path in the system folder instead, which is searched nowhere else.
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

const SystemDlls& systemDlls() {
  // A function-local static is initialised once even when two threads arrive together.
  static const SystemDlls dlls = loadAll();
  return dlls;
}
