// The start-up order and its one teardown path, walked with steps that only record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/startup_sequence.h"

namespace {

const char* nameOf(StartStep step) {
  switch (step) {
    case StartStep::InputLock: return "lock";
    case StartStep::Window: return "window";
    case StartStep::Rendering: return "rendering";
    case StartStep::PressCounts: return "counts";
    case StartStep::PadPolling: return "pads";
    case StartStep::InputHooks: return "hooks";
    case StartStep::SessionWatch: return "session";
    case StartStep::BrowserSource: return "stream";
  }
  return "?";
}

// Records every start and stop; the step named `failing` reports failure.
struct Recorder {
  std::optional<StartStep> failing;
  std::vector<std::string> log;
  StepActions actions() {
    StepActions a;
    a.start = [](StartStep step, void* self) {
      Recorder& r = *static_cast<Recorder*>(self);
      r.log.push_back(std::string("start ") + nameOf(step));
      return step != r.failing;
    };
    a.stop = [](StartStep step, void* self) {
      static_cast<Recorder*>(self)->log.push_back(std::string("stop ") + nameOf(step));
    };
    a.context = this;
    return a;
  }
};

TEST(StartupSequence, StartsInOrderAndOneTeardownStopsAllLastFirst) {
  Recorder recorder;
  StartupOutcome outcome = startInOrder(recorder.actions());
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(outcome.started, startupStepCount);
  stopStarted(outcome.started, recorder.actions());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"start lock", "start window", "start rendering", "start counts",
                                                    "start pads", "start hooks", "start session", "start stream",
                                                    "stop stream", "stop session",
                                                    "stop hooks", "stop pads", "stop counts", "stop rendering",
                                                    "stop window", "stop lock"}));
}

TEST(StartupSequence, AFailedStepUndoesOnlyTheStepsBeforeIt) {
  struct Case {
    StartStep failing;
    Failure box;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      // The one lock the hooks and the render thread share: no silent end, a box and 1 like the rest.
      {StartStep::InputLock, Failure::InputLock, {"start lock"}},
      {StartStep::Window, Failure::Window, {"start lock", "start window", "stop lock"}},
      {StartStep::Rendering, Failure::NoDirect3D,
       {"start lock", "start window", "start rendering", "stop window", "stop lock"}},
      {StartStep::InputHooks, Failure::KeyboardHook,
       {"start lock", "start window", "start rendering", "start counts", "start pads", "start hooks", "stop pads",
        "stop counts", "stop rendering", "stop window", "stop lock"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.failing));
    Recorder recorder;
    recorder.failing = c.failing;
    StartupOutcome outcome = startInOrder(recorder.actions());
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(*outcome.failure, c.box);
    EXPECT_EQ(outcome.started, 0u);
    EXPECT_EQ(recorder.log, c.log);
    // The teardown that follows every exit finds nothing left to stop.
    stopStarted(outcome.started, recorder.actions());
    EXPECT_EQ(recorder.log, c.log);
  }
}

TEST(StartupSequence, NeitherTheSessionWatchNorTheCountsNorThePadsAreNeededToRun) {
  // A stats file that cannot be read is left alone; counting goes on from 0 meanwhile.
  Recorder counts;
  counts.failing = StartStep::PressCounts;
  StartupOutcome outcome = startInOrder(counts.actions());
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(outcome.started, startupStepCount);
  // Without XInput the pad's keys stay loose, and the program runs on.
  Recorder pads;
  pads.failing = StartStep::PadPolling;
  StartupOutcome withoutPads = startInOrder(pads.actions());
  EXPECT_FALSE(withoutPads.failure);
  EXPECT_EQ(withoutPads.started, startupStepCount);
}

TEST(StartupSequence, TheSessionWatchIsNotNeededToRun) {
  // Without session notifications (no wtsapi32) only the Caps Lock re-read at unlock is lost.
  Recorder recorder;
  recorder.failing = StartStep::SessionWatch;
  StartupOutcome outcome = startInOrder(recorder.actions());
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(outcome.started, startupStepCount);
  stopStarted(outcome.started, recorder.actions());
  EXPECT_EQ(recorder.log.back(), "stop lock");
  EXPECT_EQ(recorder.log[startupStepCount], "stop stream");
  EXPECT_EQ(recorder.log[startupStepCount + 1], "stop session");
}

TEST(StartupSequence, TheBrowserSourceIsNotNeededToRunAndStopsFirst) {
  // A server that cannot serve says so itself; Keyvista goes on without it.
  Recorder recorder;
  recorder.failing = StartStep::BrowserSource;
  StartupOutcome outcome = startInOrder(recorder.actions());
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(outcome.started, startupStepCount);
  stopStarted(outcome.started, recorder.actions());
  // It stops before everything else, so nothing it is handed outlives what hands it.
  EXPECT_EQ(recorder.log[startupStepCount], "stop stream");
}

}  // namespace
