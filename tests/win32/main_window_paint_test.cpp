// The main window's paint requests on a real window: the renderer is woken only after the
// window's own painting, so a picture drawn at once is not painted over by the erase.
#include <windows.h>

#include <gtest/gtest.h>

#include "main_window_rig.h"

#include "input/input_state.h"
#include "ui/main_window.h"

namespace {

constexpr COLORREF classBrushColour = RGB(255, 0, 255);
constexpr COLORREF pictureColour = RGB(0, 0, 100);

// Stands in for a render thread that presents the moment it is woken: the whole client
// area gets the picture's colour, and the window's update region is noted.
struct EagerRenderer {
  HWND window = nullptr;
  int wakes = 0;
  bool updateRegionLeft = false;  // the window still had parts to paint when woken
};

void drawPictureNow(void* target) {
  EagerRenderer& renderer = *static_cast<EagerRenderer*>(target);
  ++renderer.wakes;
  renderer.updateRegionLeft = renderer.updateRegionLeft || GetUpdateRect(renderer.window, nullptr, FALSE);
  HDC dc = GetDC(renderer.window);
  RECT client{};
  GetClientRect(renderer.window, &client);
  HBRUSH picture = CreateSolidBrush(pictureColour);
  FillRect(dc, &client, picture);
  DeleteObject(picture);
  ReleaseDC(renderer.window, dc);
}

COLORREF clientPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

}  // namespace

TEST(MainWindowPaint, ThePictureAskedForByAPaintIsNotPaintedOverByIt) {
  MainWindowRig rig;
  InputState& input = rig.input;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HBRUSH classBrush = CreateSolidBrush(classBrushColour);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = mainWindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = classBrush;
  wc.lpszClassName = L"KeyvistaPaintTest";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, L"KeyvistaPaintTest", L"paint test", WS_POPUP | WS_VISIBLE, 50, 50, 200, 80,
                                nullptr, nullptr, instance, nullptr);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);

  EagerRenderer renderer;
  renderer.window = window;
  input.wakeContext.store(&renderer);
  input.wakeRenderer.store(drawPictureNow);
  // What a window moved off this one leaves: a part to erase and paint.
  for (const RECT& uncovered : {RECT{0, 0, 200, 80}, RECT{20, 10, 120, 60}}) {
    SCOPED_TRACE(uncovered.right);
    renderer.wakes = 0;
    renderer.updateRegionLeft = false;
    input.redrawRequested = false;
    input.repaintRequested = false;
    InvalidateRect(window, &uncovered, TRUE);
    UpdateWindow(window);  // WM_PAINT, handled before this returns
    EXPECT_EQ(renderer.wakes, 1);
    EXPECT_FALSE(renderer.updateRegionLeft);
    EXPECT_TRUE(input.redrawRequested);
    EXPECT_TRUE(input.repaintRequested);
    EXPECT_EQ(clientPixel(window, 40, 20), pictureColour);
    EXPECT_EQ(clientPixel(window, 110, 50), pictureColour);
  }

  input.wakeRenderer.store(nullptr);
  DestroyWindow(window);
  UnregisterClassW(L"KeyvistaPaintTest", instance);
  DeleteObject(classBrush);
}
