// The DPI of the screen and of a window, asked of whatever the running Windows offers.
#include "render/display_dpi.h"

#include "platform/system_library_win32.h"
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
  static const GetDpiForWindowFunction getDpiForWindow =
      systemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow && window) {
    UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return usableDpi(static_cast<int32_t>(dpi));
  }
  // Windows 8.1 has per-monitor DPI too, but only through shcore.dll.
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const GetDpiForMonitorFunction getDpiForMonitor =
      systemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) : nullptr;
  UINT x = 0, y = 0;
  const int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, effectiveDpi, &x, &y)) && x != 0)
    return usableDpi(static_cast<int32_t>(x));
  return systemDpi();
}
