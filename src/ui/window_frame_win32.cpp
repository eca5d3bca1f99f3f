// The real window's frame (see window_frame_win32.h).
#include "ui/window_frame_win32.h"

#include "config/config_store.h"
#include "config/setting_keys.h"
#include "platform/system_library_win32.h"
#include "render/display_dpi.h"
#include "ui/window_context.h"

namespace {

// Our own resize for a frame change: the aspect rule leaves it alone.
bool frameChanging = false;

// The frame of a style at a DPI: AdjustWindowRectExForDpi where Windows has it (10 and
// later), which measures the frame at the window's own scale.
FrameInsets frameInsetsFor(DWORD style, DWORD exStyle, int32_t dpi) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = systemFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT rect{0, 0, 0, 0};
  if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return {-rect.left, -rect.top, rect.right, rect.bottom};
}

// The ordinary frame as Windows gives it to a created window: creation adds the caption.
OuterSize defaultFrameSize(int32_t dpi) {
  return frameSizeOf(frameInsetsFor(window_style::framed | window_style::caption, 0, dpi));
}

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
DWORD exStyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)); }

ScreenRect clientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Minimised (the notification icon's menu reaches the window then), the place it is
// restored to gets the new frame around the same client area.
void applyFrameWhileMinimised(HWND window, DWORD style) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement)) return;
  const int32_t dpi = windowDpi(window);
  const FrameInsets before = frameInsetsFor(styleOf(window), exStyleOf(window), dpi);
  const RECT& normal = placement.rcNormalPosition;
  const ScreenRect client{normal.left + before.left, normal.top + before.top, normal.right - before.right,
                          normal.bottom - before.bottom};
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
  const ScreenRect outer = outerRectForClient(client, frameInsetsFor(style, exStyleOf(window), dpi));
  placement.rcNormalPosition = RECT{outer.left, outer.top, outer.right, outer.bottom};
  frameChanging = true;
  SetWindowPlacement(window, &placement);
  frameChanging = false;
}

}  // namespace

OuterSize layoutOuterSizeForStyles(const KeyboardLayout& layout, int32_t dpi, const WindowStyles& styles) {
  const OuterSize layoutOuter = layoutOuterSizeForDpi(layout, dpi);
  if (styles.style == window_style::framed) return layoutOuter;
  return layoutOuterSizeInFrame(layoutOuter, defaultFrameSize(dpi),
                                frameSizeOf(frameInsetsFor(styles.style, styles.exStyle, dpi)));
}

OuterSize layoutOuterSizeForWindow(HWND window, const KeyboardLayout& layout) {
  const int32_t dpi = windowDpi(window);
  const OuterSize layoutOuter = layoutOuterSizeForDpi(layout, dpi);
  // The ordinary frame is what the layout's size was always measured in.
  if (!(styleOf(window) & WS_POPUP)) return layoutOuter;
  return layoutOuterSizeInFrame(layoutOuter, defaultFrameSize(dpi),
                                frameSizeOf(frameInsetsFor(styleOf(window), exStyleOf(window), dpi)));
}

bool windowFrameChanging() { return frameChanging; }

void applyFrame(HWND window, bool frameless) {
  const DWORD style = styleWithFrame(styleOf(window), frameless);
  if (IsIconic(window)) return applyFrameWhileMinimised(window, style);
  const ScreenRect client = clientOnScreen(window);
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
  const ScreenRect outer = outerRectForClient(client, frameInsetsFor(style, exStyleOf(window), windowDpi(window)));
  frameChanging = true;
  SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  frameChanging = false;
}

void saveWindowPosition(HWND window) {
  if (IsIconic(window)) return;
  RECT outer{};
  GetWindowRect(window, &outer);
  setInt(*windowContext().store, settingX, outer.left);
  setInt(*windowContext().store, settingY, outer.top);
}

bool handleWindowFrameMessage(HWND window, UINT message, LPARAM lParam, LRESULT& result) {
  if (!(styleOf(window) & WS_POPUP)) return false;
  switch (message) {
    case WM_NCHITTEST: {
      if (IsIconic(window)) return false;
      RECT outer{};
      GetWindowRect(window, &outer);
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      result = frameHitTest(outer.right - outer.left, outer.bottom - outer.top, at.x - outer.left, at.y - outer.top,
                            resizeBandWidth(windowDpi(window)));
      return true;
    }
    case WM_LBUTTONDOWN: {
      // The system's own move loop, as from a caption; answering HTCAPTION over the client
      // instead would turn the right button into non-client messages that skip the menu.
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(window, &at);
      ReleaseCapture();
      SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
      result = 0;
      return true;
    }
  }
  return false;
}
