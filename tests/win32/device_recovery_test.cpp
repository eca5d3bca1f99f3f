// A lost, not-reset, removed or occluded device, reported through the renderer's device
// seam while the real render thread runs: the main thread repairs, the render thread
// waits meanwhile, and the next frame shows the keys held at that moment.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "platform/input_lock.h"
#include "render/device_state.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"

#include "back_buffer.h"
#include "message_pump.h"
#include "render_thread_parts.h"
#include "test_window.h"

namespace {

constexpr int clientWidth = 200;
constexpr int clientHeight = 120;
constexpr int keyCentreX = 50, keyCentreY = 40;
constexpr uint32_t heldFace = 0xFFFFFF;  // the default pressed colour, 255 255 255
constexpr uint32_t looseFace = 0x646464;  // 100 100 100

struct Script {
  std::mutex guard;
  std::deque<DeviceState> presents;  // what the next presents report instead of the real result
  std::deque<DeviceState> checks;    // what the next state queries report
  std::vector<std::string> events;   // "held" / "loose" for each frame presented, "check" for each query
  DWORD mainThread = 0;
  bool checkedOffMainThread = false;
  bool presentedOnMainThread = false;

  std::vector<std::string> seen() {
    std::lock_guard<std::mutex> lock(guard);
    return events;
  }
};

Script* script = nullptr;
RenderThreadContext* running = nullptr;


// Reads the finished frame, presents it for real, then reports what the script says.
DeviceState scriptedPresent(Renderer& renderer) {
  uint32_t face = backBufferPixel(renderer.device, keyCentreX, keyCentreY, 0xFFFFFFFF);
  DeviceState real = presentToWindow(renderer);
  std::lock_guard<std::mutex> lock(script->guard);
  if (GetCurrentThreadId() == script->mainThread) script->presentedOnMainThread = true;
  script->events.push_back(face == heldFace ? "held" : face == looseFace ? "loose" : "other");
  if (script->presents.empty()) return real;
  DeviceState state = script->presents.front();
  script->presents.pop_front();
  return state;
}

DeviceState scriptedCheck(Renderer& renderer) {
  DeviceState real = queryDeviceState(renderer);
  std::lock_guard<std::mutex> lock(script->guard);
  if (GetCurrentThreadId() != script->mainThread) script->checkedOffMainThread = true;
  script->events.push_back("check");
  if (script->checks.empty()) return real;
  DeviceState state = script->checks.front();
  script->checks.pop_front();
  return state;
}

// The render thread's RepairDevice notice, as the main window turns it into a message.
constexpr UINT repairMessage = WM_APP + 0x56;

void postRepair(void* window, WindowNotice notice, int32_t) {
  if (notice == WindowNotice::RepairDevice) PostMessageW(static_cast<HWND>(window), repairMessage, 0, 0);
}

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == repairMessage) {
    if (running) running->renderer->repair(running->renderer->self);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A framed window like the main one, sized for a 200 x 120 client area.
HWND createDeviceWindow(int showCommand) {
  const DWORD style = WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
  const SIZE outer = outerSizeForClient(style, clientWidth, clientHeight);
  HWND window = createTestWindow(L"KeyvistaDeviceTest", testWindowProc, style, 60, 60, outer.cx, outer.cy);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  return window;
}

constexpr DWORD waitMs = 5000;

template <typename Done>
bool waitWithoutPumping(Done done, DWORD timeoutMs = waitMs) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(2);
  }
  return true;
}

D3DSURFACE_DESC backBufferDesc(IDirect3DDevice9* device) {
  D3DSURFACE_DESC desc{};
  IDirect3DSurface9* backBuffer = nullptr;
  if (device && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
  }
  return desc;
}

SIZE clientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

struct DeviceRecoveryTest : ::testing::Test, RenderThreadParts {
  Script scripted;

  void SetUp() override {
    ASSERT_TRUE(initInputLock());
    loadConfigStore(store, L"C:\\keyvista-device-test-missing\\Keyvista.config");  // the defaults
    layout.width = clientWidth - 10;
    layout.height = clientHeight - 10;
    KeyDefinition key;
    key.keyCode = 65;
    key.x = 20, key.y = 20, key.width = 60, key.height = 40;
    layout.keys.push_back(key);
    scripted.mainThread = GetCurrentThreadId();
    script = &scripted;
  }

  void start(int showCommand = SW_SHOWNORMAL) {
    window = createDeviceWindow(showCommand);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(windowRenderer.create(windowRenderer.self, window, store, input));
    ASSERT_NE(renderer.device, nullptr);
    notify.context = window;
    notify.notify = postRepair;
    renderer.seam.present = scriptedPresent;
    renderer.seam.check = scriptedCheck;
    wire();
    running = &context;
    input.redrawRequested = true;
    ASSERT_TRUE(startThread());
  }

  void TearDown() override {
    stopThread(INFINITE);
    running = nullptr;
    windowRenderer.release(windowRenderer.self);
    if (window) DestroyWindow(window);
    deleteInputLock();
    script = nullptr;
    EXPECT_FALSE(scripted.checkedOffMainThread) << "the device state was queried on the render thread";
    EXPECT_FALSE(scripted.presentedOnMainThread) << "a frame was presented on the main thread";
  }
};

TEST_F(DeviceRecoveryTest, EachBadStateIsRepairedAndTheNextFrameShowsTheKeysHeldMeanwhile) {
  struct Case {
    const char* name;
    DeviceState reported;             // by the present of the first frame
    std::vector<DeviceState> checks;  // what the main thread then finds, in turn
    std::vector<std::string> events;  // frames and queries, in order
  };
  const std::vector<Case> cases = {
      {"lost, then ready to reset", DeviceState::Lost, {DeviceState::Lost, DeviceState::NotReset},
       {"loose", "check", "check", "held"}},
      {"not reset", DeviceState::NotReset, {DeviceState::NotReset}, {"loose", "check", "held"}},
      {"removed", DeviceState::Removed, {DeviceState::Removed}, {"loose", "check", "held"}},
      {"occluded", DeviceState::Occluded, {}, {"loose", "held"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> lock(scripted.guard);
      scripted.events.clear();
      scripted.presents.assign({c.reported});
      scripted.checks.assign(c.checks.begin(), c.checks.end());
    }
    if (!thread) start();
    if (HasFatalFailure()) return;
    if (&c != &cases.front()) input.redrawRequested = true;
    // The first frame shows the key loose; the key goes down before anything is repaired.
    ASSERT_TRUE(waitWithoutPumping([&] { return !scripted.seen().empty(); }));
    DWORD badFrame = GetTickCount();
    addPressedCode(input, 65);
    ASSERT_TRUE(pumpUntil([&] { return scripted.seen().size() >= c.events.size(); }, waitMs))
        << "seen: " << ::testing::PrintToString(scripted.seen());
    // A frame nobody saw is tried again only after the skipped passes.
    if (c.reported == DeviceState::Occluded) EXPECT_GE(GetTickCount() - badFrame, 200u);
    // Nothing more comes unasked: no frame while the device was waited for, none after.
    pumpUntil([] { return false; }, 150);
    EXPECT_EQ(scripted.seen(), c.events);
    EXPECT_NE(renderer.device, nullptr);
    EXPECT_NE(renderer.vertexBuffer, nullptr);
    EXPECT_EQ(handoff.hold.load(), DeviceHold::RenderThreadDraws);
    removePressedCode(input, 65);
  }
}

TEST_F(DeviceRecoveryTest, ResetAskedOnTheMainThreadTakesTheNewClientSize) {
  start();
  ASSERT_TRUE(waitWithoutPumping([&] { return !scripted.seen().empty(); }));
  D3DSURFACE_DESC before = backBufferDesc(renderer.device);
  SIZE client = clientSize(window);
  EXPECT_EQ(before.Width, static_cast<UINT>(client.cx));
  EXPECT_EQ(before.Height, static_cast<UINT>(client.cy));
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 60,
               SWP_NOMOVE | SWP_NOZORDER);
  SIZE larger = clientSize(window);
  ASSERT_EQ(larger.cx, client.cx + 100);
  addPressedCode(input, 65);
  requestDeviceReset(handoff);
  ASSERT_TRUE(pumpUntil([&] { return scripted.seen().size() >= 3; }, waitMs));
  EXPECT_EQ(scripted.seen(), (std::vector<std::string>{"loose", "check", "held"}));
  D3DSURFACE_DESC after = backBufferDesc(renderer.device);
  EXPECT_EQ(after.Width, static_cast<UINT>(larger.cx));
  EXPECT_EQ(after.Height, static_cast<UINT>(larger.cy));
  EXPECT_FALSE(handoff.resetAsked);
}

TEST_F(DeviceRecoveryTest, WindowStartedMinimisedGetsTheRestoredClientSize) {
  start(SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(window));
  D3DSURFACE_DESC desc = backBufferDesc(renderer.device);
  // Nothing is drawn while minimised; restored, the frame shows the held key.
  addPressedCode(input, 65);
  Sleep(150);
  EXPECT_TRUE(scripted.seen().empty());
  ShowWindow(window, SW_RESTORE);
  SIZE restored = clientSize(window);
  EXPECT_GT(restored.cx, 100);
  EXPECT_EQ(desc.Width, static_cast<UINT>(restored.cx));
  EXPECT_EQ(desc.Height, static_cast<UINT>(restored.cy));
  input.redrawRequested = true;
  ASSERT_TRUE(pumpUntil([&] { return !scripted.seen().empty(); }, waitMs));
  EXPECT_EQ(scripted.seen().front(), "held");
}

}  // namespace
