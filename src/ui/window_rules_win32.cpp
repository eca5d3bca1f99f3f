// The monitors' work areas from Windows, for keeping a saved window position on them.
#include <windows.h>

#include "ui/window_rules.h"

namespace {

// Gathers the monitors' work areas through an enumeration callback, finds the one nearest the
// window, and leaves the decision to placeOnScreen. The callback reaches the caller's local vector
// through its LPARAM.
BOOL CALLBACK collectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM target) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<ScreenRect>*>(target)->push_back(
        {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
  // TRUE continues the enumeration, even past a monitor whose information could not be read.
  return TRUE;
}

}  // namespace

ScreenRect placeOnAttachedMonitors(const ScreenRect& window) {
  std::vector<ScreenRect> workAreas;
  EnumDisplayMonitors(nullptr, nullptr, collectWorkArea, reinterpret_cast<LPARAM>(&workAreas));
  RECT rect{window.left, window.top, window.right, window.bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // Stays empty if the query fails, which placeOnScreen takes as nowhere to move to.
  ScreenRect nearest{0, 0, 0, 0};
  if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info))
    nearest = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  return placeOnScreen(window, workAreas, nearest);
}
