// The start-up order of the running program as a list of steps, each with its stop, and
// the one teardown path every exit takes: a failure at one step stops the steps before it,
// last first, and a normal end stops them all the same way.
#pragma once
#include <cstddef>
#include <optional>

#include "app/startup.h"

enum class StartStep {
  InputLock,     // the lock the hooks, the window and the render thread share
  Window,        // the main window, created and shown
  Rendering,     // the Direct3D renderer and the render thread that draws with it
  PressCounts,   // the counts of the last run, and the thread that writes them now and then
  PadPolling,    // the pad poller's thread, when the layout shows a pad
  InputHooks,    // the low-level keyboard hook (and the mouse hook when wanted)
  SessionWatch,  // session notifications, for the Caps Lock re-read at unlock
  BrowserSource, // the browser source's server, when the settings turn it on
};

struct StartStepRow {
  StartStep step;
  // The box a failed start shows before the program ends with 1; none: a step whose
  // failure is not acted on, the program goes on without it.
  std::optional<Failure> failure;
};

constexpr size_t startupStepCount = 8;
// The order the steps start in. The hooks come last but one: a low-level hook stalls every
// key and mouse move of the desktop until its thread pumps messages.
extern const StartStepRow startupOrder[startupStepCount];

// How the steps are carried out; `context` is handed to both.
struct StepActions {
  // A start that fails leaves nothing of its own behind: only the steps before it are undone.
  bool (*start)(StartStep step, void* context) = nullptr;
  // Must be safe on a step whose start returned false without a failure row.
  void (*stop)(StartStep step, void* context) = nullptr;
  void* context = nullptr;
};

struct StartupOutcome {
  size_t started = 0;             // steps running now: always all of them unless failure is set
  std::optional<Failure> failure;  // what stopped the start-up; the steps before it are stopped again
};

// Starts the steps in order. At the first that fails with a failure row, stops the ones
// already started (stopStarted) and reports it; `started` is then 0.
StartupOutcome startInOrder(const StepActions& actions);
// Stops the first `started` steps, the last started first.
void stopStarted(size_t started, const StepActions& actions);

// The exit code of a start-up that ended at `failure`.
constexpr int startupFailureExitCode = 1;
