#include <gtest/gtest.h>

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/render_loop.h"

namespace {

struct LoopFixture : ::testing::Test {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  RenderLoopState loop;
  RenderPlatform platform;
  int framesDrawn = 0;
  static inline int keyQuestions = 0;
  static inline bool keysDown = false;

  LoopFixture() {
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    keyQuestions = 0;
    keysDown = false;
    platform.context = this;
    platform.drawFrame = [](void* self, const LiveSettings&) { ++static_cast<LoopFixture*>(self)->framesDrawn; };
    platform.keyIsDown = [](int32_t) {
      ++keyQuestions;
      return keysDown;
    };
  }
  bool pass(int32_t clockMs = 0) { return runRenderPass(loop, input, store, layout, clockMs, platform); }
  // The passes, counted from 1, on which a frame was drawn.
  std::vector<int> framePasses(int passes) {
    std::vector<int> drawn;
    for (int i = 1; i <= passes; ++i)
      if (pass()) drawn.push_back(i);
    return drawn;
  }
};

}  // namespace

TEST_F(LoopFixture, ARequestedFrameIsDrawnOnTheNextPass) {
  EXPECT_FALSE(pass());
  EXPECT_FALSE(input.firstFrameDrawn);
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 1);
  EXPECT_FALSE(input.redrawRequested);
  EXPECT_TRUE(input.firstFrameDrawn);
  EXPECT_EQ(loop.idleCount, 0);
}

TEST_F(LoopFixture, IdleWindowPurgesAndRedrawsEveryEleventhPass) {
  addPressedCode(input, 65);
  EXPECT_EQ(framePasses(22), (std::vector<int>{11, 22}));
  EXPECT_EQ(keyQuestions, 1);  // purged on the tenth pass, then nothing left to ask about
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

TEST_F(LoopFixture, WheelCodesExpireAtTheStartOfAPass) {
  recordWheelNotch(input, 0, 100);
  EXPECT_FALSE(pass(100));
  EXPECT_TRUE(pass(101));  // expired and drawn in the same pass
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

TEST_F(LoopFixture, ZeroSamplesSinkTheIndicatorThenIdleRulesResume) {
  layout.hasMouseElements = true;
  push(input.speedX, 3.0);
  push(input.speedY, -1.0);
  // Each idle pass after a frame pushes zeros and asks for the next frame, until all five
  // samples are zero; then the window idles like any other.
  EXPECT_EQ(framePasses(10), (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_EQ(mean(input.speedX), 0.0);
  EXPECT_EQ(mean(input.speedY), 0.0);
  addPressedCode(input, 65);
  EXPECT_EQ(framePasses(11), (std::vector<int>{11}));
  EXPECT_EQ(keyQuestions, 1);
}

TEST_F(LoopFixture, ZeroSamplesNeedTheMouseHookAndAMouseLayout) {
  push(input.speedX, 3.0);
  layout.hasMouseElements = false;
  EXPECT_EQ(framePasses(5), std::vector<int>{});
  layout.hasMouseElements = true;
  setInt(store, L"hookMouse", 0);
  loop.idleCount = 0;
  EXPECT_EQ(framePasses(5), std::vector<int>{});
  EXPECT_EQ(mean(input.speedX), 3.0);
}

TEST_F(LoopFixture, HeldKeysAreNotPurgedWhileTrappedEventsAreSwallowed) {
  addPressedCode(input, 65);
  input.trapActive = true;
  setInt(store, L"trapMouse", 1);
  EXPECT_EQ(framePasses(12), std::vector<int>{});
  EXPECT_EQ(keyQuestions, 0);

  setInt(store, L"trapMouse", 0);  // toggled on, but nothing is swallowed
  EXPECT_FALSE(pass());
  EXPECT_EQ(keyQuestions, 1);
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}
