// The render thread on a real window and device: it presents a frame only when what it
// shows changes, and input wakes it at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "platform/input_lock.h"
#include "render/device_state.h"
#include "render/frame.h"
#include "render/frame_capture.h"
#include "render/render_loop.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"
#include "message_pump.h"
#include "render_thread_parts.h"
#include "test_window.h"

namespace {

constexpr uint32_t heldFace = 0xFFFFFFFFu;  // the default "pressed" colour

// Counts what reaches the renderer's canvas and notes, per presented frame, whether a
// held key's face was drawn in it.
struct CountingCanvas {
  Canvas inner;
  std::atomic<int> presents{0};
  std::atomic<bool> heldInFrame{false};
  std::vector<bool> heldPerFrame;  // written by the render thread, read after it ended
  std::atomic<int64_t> lastPresentTicks{0};

  Canvas canvas() {
    Canvas c;
    c.target = this;
    c.beginFrame = [](void* t, uint32_t color) {
      self(t).heldInFrame = false;
      self(t).inner.beginFrame(self(t).inner.target, color);
    };
    c.drawVertices = [](void* t, PrimitiveKind kind, const ScreenVertex* v, int count, int primitives) {
      for (int i = 0; i < count; ++i)
        if (v[i].color == heldFace) self(t).heldInFrame = true;
      self(t).inner.drawVertices(self(t).inner.target, kind, v, count, primitives);
    };
    c.drawLabel = [](void* t, const std::wstring& text, const LabelRect& rect, bool small, uint32_t color) {
      self(t).inner.drawLabel(self(t).inner.target, text, rect, small, color);
    };
    c.present = [](void* t) {
      self(t).inner.present(self(t).inner.target);
      self(t).heldPerFrame.push_back(self(t).heldInFrame);
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      self(t).lastPresentTicks = now.QuadPart;
      ++self(t).presents;
    };
    c.abandonFrame = [](void* t) {
      if (self(t).inner.abandonFrame) self(t).inner.abandonFrame(self(t).inner.target);
    };
    return c;
  }
  static CountingCanvas& self(void* t) { return *static_cast<CountingCanvas*>(t); }
};

HWND createWindow() {
  return createTestWindow(L"KeyvistaRenderThreadTest", DefWindowProcW, WS_POPUP | WS_VISIBLE, 60, 60, 240, 100);
}

double ticksToMs(int64_t ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

struct RenderThreadTest : ::testing::Test, RenderThreadParts {
  CountingCanvas counting;
  Canvas canvas;

  void SetUp() override {
    loadConfigStore(store, L"C:\\nonexistent-keyvista\\Keyvista.config");
    for (uint16_t code : {65, 66, 1025}) {
      KeyDefinition key;
      key.keyCode = code;
      key.x = 10.0f + 75.0f * static_cast<float>(layout.keys.size());
      key.y = 10;
      key.width = key.height = 60;
      key.label = L"k";
      layout.keys.push_back(key);
    }
    window = createWindow();
    ASSERT_NE(window, nullptr);
    createRenderer(renderer, window, store);
    ASSERT_NE(renderer.device, nullptr);
    ASSERT_TRUE(initInputLock());
    counting.inner = rendererCanvas(renderer);
    canvas = counting.canvas();
    wire(&canvas);
  }
  void start() {
    input.redrawRequested = true;  // what the window's first paint asks for
    ASSERT_TRUE(startThread());
    ASSERT_TRUE(pumpUntil([&] { return counting.presents >= 1; }, 5000)) << "no first frame";
  }
  void TearDown() override {
    stopThread(5000);
    deleteInputLock();
    releaseRenderer(renderer);
    if (window) DestroyWindow(window);
  }
};

}  // namespace

TEST_F(RenderThreadTest, TenIdleSecondsPresentOnlyTheFirstFrame) {
  // Held all along, and never purged (there is no key state to ask for): the purge still
  // asks for a frame every eleventh pass, which shows nothing new.
  addPressedCode(input, 1025);
  start();
  pumpUntil([] { return false; }, 10000);
  std::printf("frames presented in 10 s idle: %d\n", counting.presents.load());
  EXPECT_EQ(counting.presents, 1);
}

TEST_F(RenderThreadTest, APressIsPresentedAtOnceAndAPressReleasedWithinAPassStillShows) {
  start();
  pumpUntil([] { return false; }, 300);  // a few quiet passes
  ASSERT_EQ(counting.presents, 1);

  // Five presses, each after a few quiet passes, at random points of the 33 ms pass. A
  // thread that only slept would take half a pass on the median; a woken one a frame.
  std::vector<double> latencies;
  for (int i = 0; i < 5; ++i) {
    pumpUntil([] { return false; }, 100 + 17 * i);
    const int before = counting.presents;
    LARGE_INTEGER pressed;
    QueryPerformanceCounter(&pressed);
    addPressedCode(input, 65);
    requestFrame(input);  // what the keyboard hook does after a key-down
    ASSERT_TRUE(pumpUntil([&] { return counting.presents > before; }, 2000));
    latencies.push_back(ticksToMs(counting.lastPresentTicks - pressed.QuadPart));
    removePressedCode(input, 65);
    requestFrame(input);
    ASSERT_TRUE(pumpUntil([&] { return counting.presents > before + 1; }, 2000));
  }
  std::vector<double> sorted = latencies;
  std::sort(sorted.begin(), sorted.end());
  std::printf("press to present after quiet passes, median of 5: %.1f ms (max %.1f)\n", sorted[2], sorted[4]);
  EXPECT_LT(sorted[2], 20.0);
  counting.heldPerFrame.clear();  // no frame is due: the last release has been shown

  // Down and up again before the thread can look: the lock keeps it out in between.
  const int before = counting.presents;
  {
    InputLockGuard lock;
    addPressedCode(input, 66);
    requestFrame(input);
    removePressedCode(input, 66);
    requestFrame(input);
  }
  ASSERT_TRUE(pumpUntil([&] { return counting.presents >= before + 2; }, 2000));
  pumpUntil([] { return false; }, 300);
  stopThread(5000);
  EXPECT_EQ(counting.heldPerFrame, (std::vector<bool>{true, false}));
}

// A viewer besides the window, as a stream's: counts its frames and notes what the last
// showed, for the test thread to read.
struct NotingViewer {
  std::atomic<int> frames{0};
  std::atomic<bool> aHeld{false}, bHeld{false};
  FrameViewer viewer() {
    return {this, [](void* self, const FrameState& frame, const LayoutDrawing&, bool) {
              NotingViewer& v = *static_cast<NotingViewer*>(self);
              v.aHeld = frame.held.test(65);
              v.bHeld = frame.held.test(66);
              ++v.frames;
              return true;
            }};
  }
};

TEST_F(RenderThreadTest, AViewerBesidesTheWindowGetsFramesWhileItIsMinimisedOrItsDeviceIsRepaired) {
  NotingViewer noting;
  const FrameViewer viewers[] = {noting.viewer()};
  context.viewers = viewers;
  context.viewerCount = 1;
  start();
  ASSERT_TRUE(pumpUntil([&] { return noting.frames >= 1; }, 2000));

  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));
  pumpUntil([] { return false; }, 150);
  const int presents = counting.presents;
  addPressedCode(input, 65);
  requestFrame(input);
  EXPECT_TRUE(pumpUntil([&] { return noting.aHeld.load(); }, 2000)) << "no frame for the viewer while minimised";
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(counting.presents, presents);  // the minimised window draws nothing

  // The device wanted by the main thread, which never repairs it here: the render thread
  // lets go of it and waits, and the viewer still gets the frames.
  ShowWindow(window, SW_RESTORE);
  requestDeviceReset(handoff);
  ASSERT_TRUE(pumpUntil([&] { return handoff.hold.load() == DeviceHold::MainThreadRepairs; }, 2000));
  const int presentsBeforeB = counting.presents;
  addPressedCode(input, 66);
  requestFrame(input);
  EXPECT_TRUE(pumpUntil([&] { return noting.bHeld.load(); }, 2000)) << "no frame for the viewer during the repair";
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(counting.presents, presentsBeforeB);  // the window draws nothing without its device
  stopThread(5000);
}

// One frame of the shipped layout on the real device: faces in one list per batch, the
// labels through the shared sprite, instead of a call per face and per label.
TEST(FrameDeviceCalls, OneFrameOfTheShippedLayout) {
  std::unique_ptr<KeyboardLayout> layout = parseLayoutFile(L"Z:" KEYVISTA_LAYOUTS_DIR L"/us_intl.kb", true);
  ASSERT_NE(layout, nullptr);
  ConfigStore store;
  loadConfigStore(store, L"C:\\nonexistent-keyvista\\Keyvista.config");
  HWND window = createWindow();
  Renderer renderer;
  createRenderer(renderer, window, store);
  ASSERT_NE(renderer.device, nullptr);
  ASSERT_NE(renderer.labelSprite, nullptr);
  ASSERT_TRUE(initInputLock());
  InputState input;
  addPressedCode(input, 65);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  CaptureWindow client;
  client.clientWidth = 240;
  client.clientHeight = 100;
  const FrameState state =
      captureFrameState(drawing, heldNow(input), input, readLiveSettings(store), readFrameFonts(store), client);
  renderer.counts = RendererCallCounts{};
  ASSERT_TRUE(composeFrame(rendererCanvas(renderer), drawing, state));
  const RendererCallCounts counts = renderer.counts;

  uint32_t faces = 0, labels = 0, batches = 1;
  for (size_t i = 0; i < layout->keys.size(); ++i) {
    const KeyDefinition& key = layout->keys[i];
    if (drawing.overlapsEarlier[i]) ++batches;
    if (key.keyCode == MouseSpeedIndicator) continue;
    ++faces;
    if (!key.label.empty()) ++labels;
  }
  const uint32_t indicatorShapes = drawing.hasIndicator ? 2 : 0;  // ring and centre dot at rest
  std::printf("one us_intl.kb frame: %u keys in %u batches; before: %u draw calls and %u text calls; now: %u draw "
              "calls, %u buffer uploads, %u text calls queued in %u sprite batches, %u present\n",
              static_cast<unsigned>(layout->keys.size()), batches, faces + indicatorShapes, labels,
              counts.drawCalls, counts.bufferUploads, counts.textCalls, counts.spriteBatches, counts.presents);
  EXPECT_LE(counts.drawCalls, batches + indicatorShapes);
  EXPECT_LE(counts.spriteBatches, batches);
  EXPECT_EQ(counts.textCalls, labels);
  EXPECT_EQ(counts.presents, 1u);
  deleteInputLock();
  releaseRenderer(renderer);
  DestroyWindow(window);
}
