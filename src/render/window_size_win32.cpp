// The client size of a window, or of the window once restored.
#include "render/window_size_win32.h"

// Uses the live client area when both sides are positive. Otherwise takes the restored outer
// rectangle and subtracts the frame that the window's styles add.
SIZE restoredClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  SIZE size{client.right - client.left, client.bottom - client.top};
  if (size.cx > 0 && size.cy > 0) return size;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  RECT frame{0, 0, 0, 0};
  if (!GetWindowPlacement(window, &placement) ||
      !AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                          static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE))))
    return SIZE{0, 0};
  const RECT& normal = placement.rcNormalPosition;
  // The frame began as an empty rectangle, so its size is the borders alone: left -8, right 8
  // takes off 16.
  size.cx = (normal.right - normal.left) - (frame.right - frame.left);
  size.cy = (normal.bottom - normal.top) - (frame.bottom - frame.top);
  if (size.cx <= 0 || size.cy <= 0) return SIZE{0, 0};
  return size;
}
