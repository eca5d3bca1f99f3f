// The real start-up steps on a real window, device and thread: a failed step takes down
// exactly what started before it, and the teardown of a normal end takes down everything.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/app_steps_win32.h"
#include "config/config_store.h"
#include "input/input_state.h"
#include "render/renderer_d3d9.h"
#include "render/window_renderer_d3d9.h"
#include "message_pump.h"

namespace {

// Runs the real steps, notes each start and stop, and fails `failing` without running it.
// At the failing step it looks at what the steps before it brought up.
struct StepsTest : ::testing::Test {
  AppContext app;
  StepActions real;
  std::optional<StartStep> failing;
  std::vector<StartStep> started, stopped;
  bool windowShownBeforeFailure = false;
  bool threadRanBeforeFailure = false;
  HANDLE threadSeen = nullptr;  // a second handle to the render thread, to see it end

  void SetUp() override {
    app.instance = GetModuleHandleW(nullptr);
    app.showCommand = SW_SHOWNOACTIVATE;
    app.store = std::make_unique<ConfigStore>();
    loadConfigStore(*app.store, L"C:\\keyvista-steps-test-missing\\Keyvista.config");  // the defaults
    app.layout = std::make_unique<KeyboardLayout>();
    app.layout->width = 300;
    app.layout->height = 100;
    KeyDefinition key;
    key.keyCode = 65;
    key.x = 10, key.y = 10, key.width = 60, key.height = 60;
    app.layout->keys.push_back(key);
    real = startupActions(app);
    inputState.firstFrameDrawn = false;  // the program's own input state, which the steps hand on
  }

  void TearDown() override {
    if (threadSeen) CloseHandle(threadSeen);
    if (app.mainWindow) DestroyWindow(app.mainWindow);
    setWindowContext(nullptr);
  }

  StepActions actions() {
    StepActions a;
    a.context = this;
    a.start = [](StartStep step, void* self) {
      StepsTest& t = *static_cast<StepsTest*>(self);
      if (step == t.failing) {
        t.windowShownBeforeFailure = t.app.mainWindow && IsWindowVisible(t.app.mainWindow);
        if (t.app.renderThread) {
          t.threadRanBeforeFailure = WaitForSingleObject(t.app.renderThread, 0) == WAIT_TIMEOUT;
          DuplicateHandle(GetCurrentProcess(), t.app.renderThread, GetCurrentProcess(), &t.threadSeen, SYNCHRONIZE,
                          FALSE, 0);
        }
        return false;
      }
      t.started.push_back(step);
      return t.real.start(step, t.real.context);
    };
    a.stop = [](StartStep step, void* self) {
      StepsTest& t = *static_cast<StepsTest*>(self);
      t.stopped.push_back(step);
      t.real.stop(step, t.real.context);
    };
    return a;
  }
};

// The window renderer this build chooses: Direct3D 9.
const Direct3DWindow& direct3DOf(const AppContext& app) {
  return *static_cast<const Direct3DWindow*>(app.windowRenderer.self);
}

TEST_F(StepsTest, AFailureAtTheHooksEndsTheRenderThreadReleasesTheRendererAndHidesTheWindow) {
  failing = StartStep::InputHooks;
  StartupOutcome outcome = startInOrder(actions());
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(*outcome.failure, Failure::KeyboardHook);
  // What ran before the failure was really up ...
  EXPECT_TRUE(windowShownBeforeFailure);
  EXPECT_TRUE(threadRanBeforeFailure);
  ASSERT_NE(threadSeen, nullptr);
  // ... and is down again, last first; nothing after the failed step was touched.
  EXPECT_EQ(started, (std::vector<StartStep>{StartStep::InputLock, StartStep::Window, StartStep::Rendering,
                                             StartStep::PressCounts, StartStep::PadPolling}));
  EXPECT_EQ(stopped, (std::vector<StartStep>{StartStep::PadPolling, StartStep::PressCounts, StartStep::Rendering,
                                             StartStep::Window, StartStep::InputLock}));
  EXPECT_EQ(WaitForSingleObject(threadSeen, 0), WAIT_OBJECT_0);
  EXPECT_EQ(app.renderThread, nullptr);
  EXPECT_FALSE(app.windowRendererMade);
  EXPECT_EQ(direct3DOf(app).renderer.device, nullptr);
  ASSERT_NE(app.mainWindow, nullptr);
  EXPECT_FALSE(IsWindowVisible(app.mainWindow));
  EXPECT_TRUE(app.exitRequested);
}

TEST_F(StepsTest, ALockThatCannotBeMadeEndsBeforeAnyWindow) {
  failing = StartStep::InputLock;
  StartupOutcome outcome = startInOrder(actions());
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(*outcome.failure, Failure::InputLock);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(stopped.empty());
  EXPECT_EQ(app.mainWindow, nullptr);
  EXPECT_FALSE(app.windowRendererMade);
}

TEST_F(StepsTest, EveryStepStartsAndTheOneTeardownTakesThemAllDown) {
  StartupOutcome outcome = startInOrder(actions());
  ASSERT_FALSE(outcome.failure);
  ASSERT_EQ(outcome.started, startupStepCount);
  ASSERT_NE(app.mainWindow, nullptr);
  EXPECT_TRUE(IsWindowVisible(app.mainWindow));
  ASSERT_TRUE(app.windowRendererMade);
  EXPECT_NE(direct3DOf(app).renderer.device, nullptr);
  ASSERT_NE(app.renderThread, nullptr);
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), app.renderThread, GetCurrentProcess(), &threadSeen, SYNCHRONIZE,
                              FALSE, 0));
  // The thread draws on the window while the main thread pumps.
  EXPECT_TRUE(pumpUntil([&] { return inputState.firstFrameDrawn.load(); }, 5000)) << "no first frame";
  EXPECT_EQ(WaitForSingleObject(threadSeen, 0), WAIT_TIMEOUT);
  // The default settings serve nothing: no server, no socket.
  EXPECT_EQ(app.streamSlot.server, nullptr);

  stopStarted(outcome.started, actions());
  EXPECT_EQ(stopped, (std::vector<StartStep>{StartStep::BrowserSource, StartStep::SessionWatch, StartStep::InputHooks,
                                             StartStep::PadPolling,
                                             StartStep::PressCounts, StartStep::Rendering, StartStep::Window,
                                             StartStep::InputLock}));
  EXPECT_EQ(WaitForSingleObject(threadSeen, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(app.windowRendererMade);
  EXPECT_EQ(direct3DOf(app).renderer.device, nullptr);
  EXPECT_FALSE(IsWindowVisible(app.mainWindow));
}

}  // namespace
