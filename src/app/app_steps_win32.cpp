// Starts and stops each step of the start-up order on the program's record.
#include "app/app_steps_win32.h"

#include "app/browser_source_win32.h"
#include "app/mouse_hook_rule.h"
#include "app/pad_rule.h"
#include "app/press_counts_stats.h"
#include "app/session_watch.h"
#include "codes/code_kinds.h"
#include "config/live_settings.h"
#include "config/optional_settings.h"
#include "config/stats_file.h"
#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "input/pad_thread.h"
#include "input/press_counts.h"
#include "platform/input_lock.h"
#include "render/window_renderer.h"
#include "ui/main_window.h"
#include "ui/window_notices_win32.h"
#include "ui/window_overlay_win32.h"

namespace {

// The window procedure and the settings dialog work on these parts.
void prepareWindowContext(AppContext& context) {
  WindowContext& window = context.window;
  window.instance = context.instance;
  window.exeDirectory = context.exeDirectory;
  window.store = context.store.get();
  window.layout = context.layout.get();
  window.startupSettings = &context.startupSettings;
  window.input = &inputState;
  window.exitRequested = &context.exitRequested;
  window.restartRequested = &context.restartRequested;
  window.restartElevated = &context.restartElevated;
  window.elevated = context.elevated;
  context.rendererChoice = readRendererChoice(*context.store);
  context.windowRenderer = windowRendererOf(chosenRenderer(context.rendererChoice));
  window.renderer = &context.windowRenderer;
  window.rendererChoice = &context.rendererChoice;
  setWindowContext(&window);
}

// The renderer the choice names, made on the window; Direct3D that cannot start gives way
// to the software renderer for the rest of the run. False when neither draws.
bool makeWindowRenderer(AppContext& context) {
  context.windowRenderer = windowRendererOf(chosenRenderer(context.rendererChoice));
  const WindowRenderer* renderer = &context.windowRenderer;
  context.windowRendererMade = renderer->create(renderer->self, context.mainWindow, *context.store, inputState);
  if (!context.windowRendererMade && chosenRenderer(context.rendererChoice) == WindowRendererKind::Direct3D) {
    context.rendererChoice.direct3DFailed = true;
    context.windowRenderer = windowRendererOf(WindowRendererKind::Software);
    context.windowRendererMade = renderer->create(renderer->self, context.mainWindow, *context.store, inputState);
  }
  // The window's options were read before it was known what draws the window.
  refreshLayeredWindows(context.mainWindow);
  return context.windowRendererMade;
}

void releaseWindowRenderer(AppContext& context) {
  // From here on a repair still asked for finds nothing to do.
  if (context.windowRendererMade) context.windowRenderer.release(context.windowRenderer.self);
  context.windowRendererMade = false;
}

void startRenderThread(AppContext& context) {
  RenderThreadContext& thread = context.rendering;
  thread.renderer = &context.windowRenderer;
  thread.layout = context.layout.get();
  thread.store = context.store.get();
  thread.input = &inputState;
  thread.notify = &context.notify;
  thread.exitRequested = &context.renderThreadStop;
  // The browser source is one more viewer, also while it serves nothing, so that turning it
  // on in its dialog streams at once; with no server it returns at once. It only captures
  // on the frame requests that input makes, so an idle Keyvista stays idle.
  context.streamViewer = FrameViewer{&context.streamSlot, takeStreamFrame};
  thread.viewers = &context.streamViewer;
  thread.viewerCount = 1;
  // A thread that cannot be made is not acted on: the window then shows nothing new.
  context.renderThread = CreateThread(nullptr, 0, renderThreadMain, &thread, 0, nullptr);
}

// The thread ends at its next pass once it sees the request.
void stopRenderThread(AppContext& context) {
  context.renderThreadStop = true;
  if (context.renderThread) {
    WaitForSingleObject(context.renderThread, INFINITE);
    CloseHandle(context.renderThread);
    context.renderThread = nullptr;
  }
}

// The other renderer at once (the menu), or software once Direct3D gave up: the thread
// stops, the renderer is made again as the choice now says, and the thread draws with it.
void remakeWindowRenderer(AppContext& context) {
  stopRenderThread(context);
  releaseWindowRenderer(context);
  context.renderThreadStop = context.exitRequested.load();
  if (makeWindowRenderer(context)) startRenderThread(context);
  requestFrame(inputState, FrameRequest::Repaint);
}

bool startRendering(AppContext& context) {
  // A window that never shows anything would look like a hang: with neither renderer the
  // start ends with the failure box.
  if (!makeWindowRenderer(context)) return false;
  context.window.switchTarget = &context;
  context.window.switchRenderer = [](void* target) {
    AppContext& app = *static_cast<AppContext*>(target);
    toggleDrawInSoftware(*app.store, app.rendererChoice);
    remakeWindowRenderer(app);
  };
  context.window.fallBack = [](void* target) {
    AppContext& app = *static_cast<AppContext*>(target);
    app.rendererChoice.direct3DFailed = true;
    remakeWindowRenderer(app);
  };
  context.window.seeThroughChanged = [](void* target, bool on) {
    AppContext& app = *static_cast<AppContext*>(target);
    if (setSeeThrough(app.rendererChoice, on)) remakeWindowRenderer(app);
  };
  startRenderThread(context);
  return true;
}

void stopRendering(AppContext& context) {
  context.exitRequested = true;
  context.window.switchRenderer = nullptr;
  context.window.fallBack = nullptr;
  context.window.seeThroughChanged = nullptr;
  stopRenderThread(context);
  releaseWindowRenderer(context);
}

// The counts the hooks add to, from the last run. Counted only for a layout that shows a
// counter or with "keyCounts" on, so a default run never writes the file.
bool startPressCounts(AppContext& context) {
  for (const KeyDefinition& key : context.layout->keys)
    if (codeKindOf(key.keyCode).liveLabel == LiveLabel::Counter) inputState.counts.countersShown = true;
  openStatsWriter(context.stats, context.exeDirectory + statsFileName, pressCountsSource(inputState.counts));
  context.window.stats = &context.stats;
  startStatsWriter(context.stats);
  return true;
}

// After the hooks: nothing counts any more. Written only when the counts changed since
// the file was read or last written.
void stopPressCounts(AppContext& context) {
  stopStatsWriter(context.stats);
  context.window.stats = nullptr;
  saveStatsNow(context.stats);
}

bool startInputLock(AppContext&) { return initInputLock(); }
void stopInputLock(AppContext&) { deleteInputLock(); }

bool startWindow(AppContext& context) {
  prepareWindowContext(context);
  context.mainWindow = startMainWindow(context.showCommand);
  if (!context.mainWindow) return false;
  installWindowNotify(context.notify, context.mainWindow);
  return true;
}
void stopWindow(AppContext& context) {
  removeWindowNotify(context.notify);
  stopMainWindow(context.mainWindow);
}

bool startPads(AppContext& context) {
  if (!layoutShowsPad(*context.layout)) return true;
  // From now on the picture says when no pad is connected, XInput or not.
  inputState.padWatched = true;
  PadPollingContext pads;
  pads.input = &inputState;
  pads.store = context.store.get();
  pads.slotSetting = readOptionalInt(*context.store, gamepadSetting);
  pads.deadZonePercent = readOptionalInt(*context.store, stickDeadZoneSetting);
  pads.pixels = padPixelsOf(*context.layout);
  pads.notify = &context.notify;
  return startPadPolling(pads);
}
void stopPads(AppContext&) { stopPadPolling(); }

bool startHooks(AppContext& context) {
  const InputSettings settings = readInputSettings(*context.store);
  const bool withMouse = mouseHookWanted(settings.hookMouse, context.layout->hasMouseElements, settings.trapMouse);
  // Without the keyboard hook nothing would ever light; never run on with a hook or a
  // window that shows nothing.
  if (!startInputHooks(*context.store, context.notify, withMouse)) return false;
  rereadCapsLock(inputState);
  return true;
}
void stopHooks(AppContext&) { stopInputHooks(); }

bool startSessionNotices(AppContext& context) {
  startSessionWatch(context.mainWindow);
  return true;
}
void stopSessionNotices(AppContext& context) { stopSessionWatch(context.mainWindow); }

// Each step's start and its stop.
struct StepFunctions {
  StartStep step;
  bool (*start)(AppContext&);
  void (*stop)(AppContext&);
};
constexpr StepFunctions stepFunctions[] = {
    {StartStep::InputLock, startInputLock, stopInputLock},
    {StartStep::Window, startWindow, stopWindow},
    {StartStep::Rendering, startRendering, stopRendering},
    {StartStep::PressCounts, startPressCounts, stopPressCounts},
    {StartStep::PadPolling, startPads, stopPads},
    {StartStep::InputHooks, startHooks, stopHooks},
    {StartStep::SessionWatch, startSessionNotices, stopSessionNotices},
    {StartStep::BrowserSource, startBrowserSource, stopBrowserSource},
};

const StepFunctions* functionsOf(StartStep step) {
  for (const StepFunctions& row : stepFunctions)
    if (row.step == step) return &row;
  return nullptr;
}

bool startStep(StartStep step, void* target) {
  const StepFunctions* row = functionsOf(step);
  return row && row->start(*static_cast<AppContext*>(target));
}

void stopStep(StartStep step, void* target) {
  if (const StepFunctions* row = functionsOf(step)) row->stop(*static_cast<AppContext*>(target));
}

}  // namespace

StepActions startupActions(AppContext& context) { return {startStep, stopStep, &context}; }
