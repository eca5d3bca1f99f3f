#include "render/display_dpi.h"

#include "render/display_scale.h"

int32_t systemDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return baseDpi;
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return usableDpi(dpi);
}

int32_t windowDpi(HWND window) {
  // Imported directly it would keep the program from starting on Windows 7 and 8.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const GetDpiForWindowFunction getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return usableDpi(static_cast<int32_t>(dpi));
  }
  return systemDpi();
}
