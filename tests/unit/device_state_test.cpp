// The hand-over of the Direct3D device between the render thread and the main thread.
#include "render/device_state.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(DeviceRepair, EachStateGetsItsRepair) {
  struct Case {
    DeviceState state;
    bool resetAsked;
    DeviceRepair repair;
  };
  const Case cases[] = {
      {DeviceState::Ready, false, DeviceRepair::None},       {DeviceState::Ready, true, DeviceRepair::Reset},
      {DeviceState::Occluded, false, DeviceRepair::None},    {DeviceState::Occluded, true, DeviceRepair::Reset},
      {DeviceState::Lost, false, DeviceRepair::Wait},        {DeviceState::Lost, true, DeviceRepair::Wait},
      {DeviceState::NotReset, false, DeviceRepair::Reset},   {DeviceState::NotReset, true, DeviceRepair::Reset},
      {DeviceState::Removed, false, DeviceRepair::Recreate}, {DeviceState::Removed, true, DeviceRepair::Recreate},
  };
  for (const Case& c : cases)
    EXPECT_EQ(repairFor(c.state, c.resetAsked), c.repair)
        << "state " << static_cast<int>(c.state) << " reset asked " << c.resetAsked;
  // A new device asked for (made while minimised) is made whatever the state says.
  for (const Case& c : cases) EXPECT_EQ(repairFor(c.state, c.resetAsked, true), DeviceRepair::Recreate);
}

// The gate of each pass, as letters: D draw, W wait, A ask the main thread (and wait).
std::string gates(DeviceHandoff& handoff, int passes) {
  std::string out;
  for (int i = 0; i < passes; ++i) {
    switch (devicePassGate(handoff)) {
      case PassGate::Draw: out += 'D'; break;
      case PassGate::Wait: out += 'W'; break;
      case PassGate::AskMainThread: out += 'A'; break;
    }
  }
  return out;
}

TEST(DeviceHandoff, LostPresentStopsDrawingAsksAtOnceAndAgainUntilRepaired) {
  for (DeviceState bad : {DeviceState::Lost, DeviceState::NotReset, DeviceState::Removed}) {
    DeviceHandoff handoff;
    EXPECT_EQ(gates(handoff, 2), "DD");
    EXPECT_FALSE(mainThreadMayRepair(handoff));
    EXPECT_TRUE(noteFramePresented(handoff, bad)) << "the dropped frame is owed";
    // Until the render thread has let go, the main thread keeps its hands off.
    EXPECT_FALSE(mainThreadMayRepair(handoff));
    EXPECT_EQ(gates(handoff, 1 + 2 * repairRetryPasses),
              "A" + std::string(repairRetryPasses - 1, 'W') + "A" + std::string(repairRetryPasses - 1, 'W') + "A");
    EXPECT_TRUE(mainThreadMayRepair(handoff));
    finishDeviceRepair(handoff, false);  // still lost: nothing changes
    EXPECT_TRUE(mainThreadMayRepair(handoff));
    EXPECT_EQ(gates(handoff, 1), "W");
    finishDeviceRepair(handoff, true);
    EXPECT_FALSE(mainThreadMayRepair(handoff));
    EXPECT_EQ(gates(handoff, 2), "DD");
  }
}

TEST(DeviceHandoff, ReadyPresentOwesNothingAndOcclusionSkipsPassesThenTriesAgain) {
  DeviceHandoff handoff;
  EXPECT_FALSE(noteFramePresented(handoff, DeviceState::Ready));
  EXPECT_TRUE(frameMayDraw(handoff));
  EXPECT_TRUE(noteFramePresented(handoff, DeviceState::Occluded));
  for (int i = 0; i < occludedSkipPasses; ++i) EXPECT_FALSE(frameMayDraw(handoff)) << i;
  EXPECT_TRUE(frameMayDraw(handoff));
  // Occlusion needs no repair: the device stays the render thread's.
  EXPECT_EQ(gates(handoff, 1), "D");
  EXPECT_TRUE(noteFramePresented(handoff, DeviceState::Occluded));
  EXPECT_FALSE(frameMayDraw(handoff));
  EXPECT_FALSE(noteFramePresented(handoff, DeviceState::Ready));
  EXPECT_TRUE(frameMayDraw(handoff));
}

TEST(DeviceHandoff, ResetAskedOnTheMainThreadIsCarriedOutOnceAndCleared) {
  DeviceHandoff handoff;
  requestDeviceReset(handoff);
  requestDeviceReset(handoff);  // a second request before the first ran is the same reset
  EXPECT_TRUE(handoff.resetAsked);
  EXPECT_FALSE(mainThreadMayRepair(handoff));
  EXPECT_EQ(gates(handoff, 2), "AW");
  EXPECT_TRUE(mainThreadMayRepair(handoff));
  // A request while the main thread already repairs changes nothing.
  requestDeviceReset(handoff);
  EXPECT_TRUE(mainThreadMayRepair(handoff));
  finishDeviceRepair(handoff, true);
  EXPECT_FALSE(handoff.resetAsked);
  EXPECT_EQ(gates(handoff, 1), "D");
}

TEST(DeviceHandoff, RecreateAskedPausesTheRenderThreadAndIsClearedWhenDone) {
  DeviceHandoff handoff;
  requestDeviceRecreate(handoff);
  EXPECT_EQ(gates(handoff, 1), "A");
  EXPECT_TRUE(mainThreadMayRepair(handoff));
  EXPECT_TRUE(handoff.recreateAsked);
  finishDeviceRepair(handoff, true);
  EXPECT_FALSE(handoff.recreateAsked);
  EXPECT_EQ(gates(handoff, 1), "D");
}

TEST(DeviceHandoff, RepairRunsOnlyWhileTheRenderThreadWaits) {
  // Two real threads: the main thread asks for resets, the render thread draws and notes
  // each entry; the main thread must never repair while a pass draws.
  DeviceHandoff handoff;
  std::atomic<bool> drawing{false}, stop{false}, overlap{false};
  std::atomic<int> repairs{0};
  std::thread render([&] {
    while (!stop) {
      if (devicePassGate(handoff) != PassGate::Draw) {
        std::this_thread::yield();
        continue;
      }
      drawing = true;
      for (int i = 0; i < 50; ++i) std::this_thread::yield();
      drawing = false;
    }
  });
  for (int round = 0; round < 200; ++round) {
    requestDeviceReset(handoff);
    while (!mainThreadMayRepair(handoff)) std::this_thread::yield();
    if (drawing) overlap = true;
    ++repairs;
    finishDeviceRepair(handoff, true);
  }
  stop = true;
  render.join();
  EXPECT_FALSE(overlap);
  EXPECT_EQ(repairs, 200);
}

// The render thread's side as renderThreadMain runs it: at the start of a pass, a hold asked
// and not yet served is served once the device's queue is empty; a held pass draws nothing.
struct PassRecord {
  uint32_t served = 0;
  int drawn = 0;
};

void renderPass(DeviceHandoff& handoff, PassRecord& pass) {
  uint32_t asked = 0;
  if (presentsHeldNow(handoff, asked)) {
    if (asked != pass.served) notePresentHoldServed(handoff, pass.served = asked);
    return;
  }
  ++pass.drawn;
}

TEST(PresentHold, AHoldIsReachedOnlyAtTheRenderThreadsNextPassAndEndsAtItsRelease) {
  DeviceHandoff handoff;
  // No passes run (no render thread): nothing to wait for.
  EXPECT_TRUE(presentHoldReached(handoff, askPresentHold(handoff)));
  releasePresentHold(handoff);

  handoff.passesRunning = true;
  PassRecord pass;
  renderPass(handoff, pass);
  EXPECT_EQ(pass.drawn, 1);
  const uint32_t first = askPresentHold(handoff);
  EXPECT_FALSE(presentHoldReached(handoff, first));  // a pass may be presenting right now
  renderPass(handoff, pass);
  EXPECT_TRUE(presentHoldReached(handoff, first));
  renderPass(handoff, pass);
  EXPECT_EQ(pass.drawn, 1);  // held passes draw nothing
  // Asked again while held (the dialog closing): served again, at the next pass.
  const uint32_t second = askPresentHold(handoff);
  EXPECT_FALSE(presentHoldReached(handoff, second));
  renderPass(handoff, pass);
  EXPECT_TRUE(presentHoldReached(handoff, second));
  releasePresentHold(handoff);
  renderPass(handoff, pass);
  EXPECT_EQ(pass.drawn, 2);
  // After a release a new ask is not reached by the old serving.
  const uint32_t third = askPresentHold(handoff);
  EXPECT_FALSE(presentHoldReached(handoff, third));
  renderPass(handoff, pass);
  EXPECT_TRUE(presentHoldReached(handoff, third));
  // The numbers wrap without a hold reading as served.
  handoff.presentHoldAsked = 0xFFFFFFFFu;
  handoff.presentHoldServed = 0xFFFFFFFFu;
  const uint32_t wrapped = askPresentHold(handoff);
  EXPECT_EQ(wrapped, 0u);
  EXPECT_FALSE(presentHoldReached(handoff, wrapped));
  renderPass(handoff, pass);
  EXPECT_TRUE(presentHoldReached(handoff, wrapped));
}

}  // namespace
