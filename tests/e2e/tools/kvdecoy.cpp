// A stand-in for a system DLL, dropped beside Keyvista.exe by the tests under the name of
// one it loads (d3dx9_43.dll, d3d9.dll). Loading it leaves a mark: a file
// "<its own file name>.loaded" in its folder. Its entry points all fail, as a damaged copy would.
#include <windows.h>

#include <string>

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  std::wstring mark(path, length);
  mark += L".loaded";
  HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}

__declspec(dllexport) HRESULT WINAPI D3DXCreateFontW(void*, INT, UINT, UINT, UINT, BOOL, DWORD, DWORD, DWORD, DWORD,
                                                     LPCWSTR, void** font) {
  if (font) *font = nullptr;
  return E_FAIL;
}

__declspec(dllexport) HRESULT WINAPI D3DXCreateSprite(void*, void** sprite) {
  if (sprite) *sprite = nullptr;
  return E_FAIL;
}

__declspec(dllexport) void* WINAPI Direct3DCreate9(UINT) { return nullptr; }

__declspec(dllexport) HRESULT WINAPI Direct3DCreate9Ex(UINT, void** result) {
  if (result) *result = nullptr;
  return E_FAIL;
}

}  // extern "C"
