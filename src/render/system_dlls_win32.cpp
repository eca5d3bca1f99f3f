// Finds Direct3D 9 and D3DX 9 in the system folder once, for the renderer.
#include "render/system_dlls.h"

#include "platform/system_library_win32.h"

namespace {

SystemDlls loadAll() {
  SystemDlls dlls;
  dlls.d3d9 = systemLibrary(L"d3d9.dll");
  dlls.direct3DCreate9 = systemFunction<Direct3DCreate9Function>(dlls.d3d9, "Direct3DCreate9");
  dlls.direct3DCreate9Ex = systemFunction<Direct3DCreate9ExFunction>(dlls.d3d9, "Direct3DCreate9Ex");
  dlls.d3dx = systemLibrary(L"d3dx9_43.dll");
  dlls.d3dxCreateFontW = systemFunction<D3DXCreateFontWFunction>(dlls.d3dx, "D3DXCreateFontW");
  dlls.d3dxCreateSprite = systemFunction<D3DXCreateSpriteFunction>(dlls.d3dx, "D3DXCreateSprite");
  return dlls;
}

}  // namespace

const SystemDlls& systemDlls() {
  // A function-local static is initialised once even when two threads arrive together.
  static const SystemDlls dlls = loadAll();
  return dlls;
}
