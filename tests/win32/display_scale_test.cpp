// Drawing at another display scale on a real window: the renderer's scale, the fonts made
// again when a reset finds another DPI, and the main window's answer to WM_DPICHANGED.
#include <gtest/gtest.h>

#include "back_buffer.h"
#include "main_window_rig.h"
#include "test_window.h"

#include <string>
#include <vector>

#include "app/elevation.h"
#include "config/config_store.h"
#include "layout/keyboard_layout.h"
#include "render/device_state.h"
#include "render/display_dpi.h"
#include "render/renderer_d3d9.h"
#include "render/window_renderer_d3d9.h"
#include "ui/main_window.h"
#include "ui/resource_ids.h"
#include "ui/window_rules.h"

namespace {

constexpr int clientWidth = 160;
constexpr int clientHeight = 120;

struct ScaledRenderer : ::testing::Test {
  ConfigStore store;
  Renderer renderer;
  HWND window = nullptr;
  void SetUp() override {
    setString(store, L"fontName", L"Arial");
    setInt(store, L"fontSize", 40);
    setInt(store, L"fontWidth", 0);
    setString(store, L"fontNameSmall", L"Arial");
    setInt(store, L"fontSizeSmall", 16);
    setInt(store, L"fontWidthSmall", 0);
    window = createTestWindow(L"KeyvistaScaleTest", DefWindowProcW, WS_POPUP | WS_VISIBLE, 40, 40, clientWidth,
                                 clientHeight);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    releaseRenderer(renderer);
    DestroyWindow(window);
  }
};

TEST_F(ScaledRenderer, MadeAtTheWindowsDpiAndDrawsShapesScaled) {
  createRenderer(renderer, window, store);
  ASSERT_NE(renderer.device, nullptr);
  EXPECT_EQ(renderer.dpi, windowDpi(window));
  EXPECT_FLOAT_EQ(renderer.dpiCanvas.scale, renderer.dpi / 96.0f);

  // At twice the scale a face sent as (10, 10)-(30, 30) covers (20, 20)-(60, 60).
  renderer.dpiCanvas.scale = 2.0f;
  const uint32_t clear = 0xFF000000, fill = 0xFF00FF00;
  auto v = [fill](float x, float y) { return ScreenVertex{x, y, 1.0f, 1.0f, fill}; };
  std::vector<ScreenVertex> face = {v(10, 10), v(30, 10), v(30, 30), v(10, 30), v(10, 10)};
  Canvas canvas = rendererCanvas(renderer);
  canvas.beginFrame(canvas.target, clear);
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleStrip, face.data(), 5, 3);
  EXPECT_EQ(backBufferPixel(renderer.device, 21, 21, 0), fill & 0xFFFFFFu);
  EXPECT_EQ(backBufferPixel(renderer.device, 58, 58, 0), fill & 0xFFFFFFu);
  EXPECT_EQ(backBufferPixel(renderer.device, 62, 40, 0), clear & 0xFFFFFFu);
  EXPECT_EQ(backBufferPixel(renderer.device, 15, 15, 0), clear & 0xFFFFFFu);
  canvas.present(canvas.target);
}

TEST_F(ScaledRenderer, ResetThatFindsAnotherDpiMakesTheFontsAgainAtIt) {
  createRenderer(renderer, window, store);
  ASSERT_NE(renderer.device, nullptr);
  // As if made on a monitor at 200 %, now on this one.
  renderer.dpi = 192;
  renderer.dpiCanvas.scale = 2.0f;
  ASSERT_TRUE(repairRenderer(renderer, true));
  int32_t dpi = windowDpi(window);
  EXPECT_EQ(renderer.dpi, dpi);
  EXPECT_FLOAT_EQ(renderer.dpiCanvas.scale, dpi / 96.0f);
  int expected = (40 * dpi + 48) / 96;
  if (renderer.largeFont) {
    D3DXFONT_DESCW font;
    renderer.largeFont->GetDescW(&font);
    EXPECT_EQ(font.Height, expected);
  } else {
    ASSERT_TRUE(glyphTextHasFont(renderer.ownText, false));
    LOGFONTW font;
    ASSERT_NE(GetObjectW(renderer.ownText.raster.fonts[0], sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, expected);
  }
}

TEST(MainWindowDpi, DpiChangeTakesTheSuggestedRectangleAndAsksForADeviceReset) {
  MainWindowRig rig;
  Direct3DWindow direct3D;
  direct3D.made = true;  // as if its device were made: what the window tells it is tested here
  const WindowRenderer renderer = direct3DWindowRenderer(direct3D);
  rig.context.renderer = &renderer;
  rig.context.keepClientRatio = true;
  HWND window = createTestWindow(L"KeyvistaDpiTest", mainWindowProc, WS_OVERLAPPED | WS_THICKFRAME | WS_VISIBLE, 40, 40,
                                 310, 110);
  ASSERT_NE(window, nullptr);

  // Windows suggests the rectangle for the new monitor's scale (here 150 %).
  RECT suggested = {200, 150, 200 + 465, 150 + 155};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  GetWindowRect(window, &now);
  EXPECT_EQ(now.left, 200);
  EXPECT_EQ(now.top, 150);
  EXPECT_EQ(now.right - now.left, 465);
  // The height is the resize rule's: the client area keeps the proportions of the client
  // area at the layout size (the back buffer), within a pixel.
  RECT client{};
  GetClientRect(window, &client);
  OuterSize layoutOuter = layoutOuterSizeForDpi(rig.layout, windowDpi(window));
  double frameWidth = (now.right - now.left) - client.right, frameHeight = (now.bottom - now.top) - client.bottom;
  double ratio = (layoutOuter.width - frameWidth) / (layoutOuter.height - frameHeight);
  EXPECT_NEAR(client.bottom, client.right / ratio, 1.0);
  EXPECT_TRUE(direct3D.handoff.resetAsked);
  EXPECT_EQ(direct3D.handoff.hold.load(), DeviceHold::RepairWanted);
  EXPECT_FALSE(rig.exitRequested);
  DestroyWindow(window);
}

// "Restart as administrator": offered and carried out only without administrator rights.
TEST(MainWindowElevation, RestartAsAdministratorOnlyWhenNotElevated) {
  for (bool elevated : {false, true}) {
    SCOPED_TRACE(elevated ? "elevated" : "not elevated");
    MainWindowRig rig;
    rig.context.elevated = elevated;
    HWND window =
        createTestWindow(L"KeyvistaElevationTest", mainWindowProc, WS_OVERLAPPED | WS_VISIBLE, 40, 40, 310, 110);
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(window, WM_COMMAND, IDM_RESTART_ADMIN, 0);
    EXPECT_EQ(rig.exitRequested.load(), !elevated);
    EXPECT_EQ(rig.restartRequested.load(), !elevated);
    EXPECT_EQ(rig.restartElevated.load(), !elevated);
    EXPECT_EQ(getInt(rig.store, L"x"), elevated ? -1 : 123);  // the position is saved for the new instance
    rig.exitRequested = false;
    DestroyWindow(window);
  }
}

struct ProgramWindowSearch {
  const wchar_t* title;
  const std::wstring* path;
  HWND found;
};

BOOL CALLBACK findProgramWindow(HWND window, LPARAM context) {
  auto& s = *reinterpret_cast<ProgramWindowSearch*>(context);
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  if (std::wstring(text) != s.title) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (!handle) return TRUE;
  wchar_t image[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  const bool same = QueryFullProcessImageNameW(handle, 0, image, &size) && lstrcmpiW(image, s.path->c_str()) == 0;
  CloseHandle(handle);
  if (!same) return TRUE;
  s.found = window;
  return FALSE;
}

// The top-level window titled `title` of a process whose exe is `path`, or null.
HWND windowOfProgram(const wchar_t* title, const std::wstring& path) {
  ProgramWindowSearch search{title, &path, nullptr};
  EnumWindows(findProgramWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(Elevation, StartsTheExeByItsQuotedPathWithSpacesAndNonLatinLetters) {
  wchar_t temp[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  std::wstring folder = std::wstring(temp) + L"Keyvista \u00dcn\u00efcode \u952e\u76d8";
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exeFolder(self);
  exeFolder = exeFolder.substr(0, exeFolder.find_last_of(L'\\') + 1);
  // kvsink started without arguments shows its usage box and waits: the box's process says
  // which program the shell started.
  std::wstring copy = folder + L"\\kv sink.exe";
  ASSERT_TRUE(CopyFileW((exeFolder + L"kvsink.exe").c_str(), copy.c_str(), FALSE)) << "kvsink.exe not built";
  EXPECT_TRUE(startElevated(copy));
  HWND box = nullptr;
  for (int i = 0; i < 200 && !(box = windowOfProgram(L"kvsink", copy)); ++i) Sleep(50);
  EXPECT_NE(box, nullptr) << "no program from that path is running";
  if (box) {
    DWORD process = 0;
    GetWindowThreadProcessId(box, &process);
    HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process);
    ASSERT_NE(handle, nullptr);
    TerminateProcess(handle, 0);
    WaitForSingleObject(handle, 5000);
    CloseHandle(handle);
  }
  // No system error box for a file that is not there: the program says so itself.
  EXPECT_FALSE(startElevated(folder + L"\\missing.exe"));
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
