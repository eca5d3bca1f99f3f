// Direct3D 9 and D3DX 9 found at run time, in the Windows system folder only.
//
// Windows has never shipped d3dx9_43.dll (only the optional DirectX runtime brings it), so
// the program must start without it; and a DLL of either name dropped beside the exe (an
// unzipped Downloads folder) must never be loaded in its place, least of all elevated.
#pragma once
#include <windows.h>

#include <d3d9.h>
#include <d3dx9core.h>

using Direct3DCreate9Function = IDirect3D9*(WINAPI*)(UINT sdkVersion);
using Direct3DCreate9ExFunction = HRESULT(WINAPI*)(UINT sdkVersion, IDirect3D9Ex** result);
using D3DXCreateFontWFunction = HRESULT(WINAPI*)(IDirect3DDevice9* device, INT height, UINT width, UINT weight,
                                                  UINT mipLevels, BOOL italic, DWORD charSet, DWORD outputPrecision,
                                                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName,
                                                  ID3DXFont** font);
using D3DXCreateSpriteFunction = HRESULT(WINAPI*)(IDirect3DDevice9* device, ID3DXSprite** sprite);

// Entry points that could not be found are null; the modules stay loaded until the process ends.
struct SystemDlls {
  HMODULE d3d9 = nullptr;
  Direct3DCreate9Function direct3DCreate9 = nullptr;
  Direct3DCreate9ExFunction direct3DCreate9Ex = nullptr;  // Vista and later
  HMODULE d3dx = nullptr;  // d3dx9_43.dll, null when the DirectX runtime is not installed
  D3DXCreateFontWFunction d3dxCreateFontW = nullptr;
  D3DXCreateSpriteFunction d3dxCreateSprite = nullptr;
};

// Loads both on the first call (safe from any thread) and returns the same record after.
const SystemDlls& systemDlls();
