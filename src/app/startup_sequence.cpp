// Runs the start-up order and its one teardown path.
#include "app/startup_sequence.h"

const StartStepRow startupOrder[startupStepCount] = {
    {StartStep::InputLock, Failure::InputLock},
    {StartStep::Window, Failure::Window},
    {StartStep::Rendering, Failure::NoDirect3D},
    // Before the hooks, which count; a stats file that cannot be read or written is no
    // reason to end.
    {StartStep::PressCounts, std::nullopt},
    // After the counts, which pad presses go into. Without XInput the pad's keys stay loose;
    // nothing else changes.
    {StartStep::PadPolling, std::nullopt},
    {StartStep::InputHooks, Failure::KeyboardHook},
    {StartStep::SessionWatch, std::nullopt},
    // Last, so it is the first to stop at the end; it says itself when it cannot serve,
    // and Keyvista goes on without it.
    {StartStep::BrowserSource, std::nullopt},
};

StartupOutcome startInOrder(const StepActions& actions) {
  StartupOutcome outcome;
  for (const StartStepRow& row : startupOrder) {
    if (!actions.start(row.step, actions.context) && row.failure) {
      stopStarted(outcome.started, actions);
      outcome.started = 0;
      outcome.failure = row.failure;
      return outcome;
    }
    ++outcome.started;
  }
  return outcome;
}

void stopStarted(size_t started, const StepActions& actions) {
  if (started > startupStepCount) started = startupStepCount;
  for (size_t i = started; i > 0; --i) actions.stop(startupOrder[i - 1].step, actions.context);
}
