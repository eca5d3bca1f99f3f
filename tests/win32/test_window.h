// A plain window for a Windows-side test, of a class registered on its first use.
#pragma once
#include <windows.h>

// At (x, y) with the outer size given; shown when `style` has WS_VISIBLE. The class name is
// its title too.
inline HWND createTestWindow(const wchar_t* className, WNDPROC procedure, DWORD style, int x, int y, int width,
                             int height) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.lpszClassName = className;
  RegisterClassW(&wc);  // a second registration of the class fails harmlessly
  HWND window = CreateWindowExW(0, className, className, style, x, y, width, height, nullptr, nullptr, instance,
                                nullptr);
  UpdateWindow(window);
  return window;
}

// The outer size of a window of `style` (no menu, no extended style) whose client area is
// width x height.
inline SIZE outerSizeForClient(DWORD style, int width, int height) {
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}
