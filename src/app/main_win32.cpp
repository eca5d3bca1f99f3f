// WinMain: reads the settings and the layout, brings the program up in the start-up order,
// runs the message loop until an exit is requested, takes every started step down again
// (the same way after a failed start), saves the settings and restarts.
#include <windows.h>

#include "app/app_context.h"
#include "app/dll_search.h"
#include "app/elevation.h"
#include "app/module_path.h"
#include "app/mouse_hook_rule.h"
#include "app/session_watch.h"
#include "app/startup.h"
#include "app/startup_sequence.h"
#include "config/live_settings.h"
#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "layout/startup_layout.h"
#include "platform/input_lock.h"
#include "render/renderer_d3d9.h"
#include "ui/common_controls.h"
#include "ui/main_window.h"

namespace {

AppContext app;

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
  setWindowContext(&window);
}

bool startRendering(AppContext& context) {
  context.renderer = new Renderer();
  createRenderer(*context.renderer, context.mainWindow, *context.store);
  if (!context.renderer->device) {
    // A window that never shows anything would look like a hang.
    releaseRenderer(*context.renderer);
    delete context.renderer;
    context.renderer = nullptr;
    return false;
  }
  context.window.deviceHandoff = &context.deviceHandoff;
  context.window.deviceMadeMinimised = IsIconic(context.mainWindow) != FALSE;

  RenderThreadContext& thread = context.rendering;
  thread.renderer = context.renderer;
  thread.layout = context.layout.get();
  thread.store = context.store.get();
  thread.input = &inputState;
  thread.window = context.mainWindow;
  thread.exitRequested = &context.exitRequested;
  thread.handoff = &context.deviceHandoff;
  context.window.repairTarget = &thread;
  context.window.repairDevice = [](void* target) { repairDevice(*static_cast<RenderThreadContext*>(target)); };
  // A thread that cannot be made is not acted on: the window then shows nothing new.
  context.renderThread = CreateThread(nullptr, 0, renderThreadMain, &thread, 0, nullptr);
  return true;
}

void stopRendering(AppContext& context) {
  // The thread ends at its next pass once it sees the request.
  context.exitRequested = true;
  // From here on the renderer goes away; a repair call still queued must find nothing.
  context.window.repairDevice = nullptr;
  if (context.renderThread) {
    WaitForSingleObject(context.renderThread, INFINITE);
    CloseHandle(context.renderThread);
    context.renderThread = nullptr;
  }
  if (context.renderer) releaseRenderer(*context.renderer);
  delete context.renderer;
  context.renderer = nullptr;
}

bool startStep(StartStep step, void* target) {
  AppContext& context = *static_cast<AppContext*>(target);
  switch (step) {
    case StartStep::InputLock:
      return initInputLock();
    case StartStep::Window:
      prepareWindowContext(context);
      context.mainWindow = startMainWindow(context.showCommand);
      return context.mainWindow != nullptr;
    case StartStep::Rendering:
      return startRendering(context);
    case StartStep::InputHooks: {
      const InputSettings settings = readInputSettings(*context.store);
      const bool withMouse = mouseHookWanted(settings.hookMouse, context.layout->hasMouseElements, settings.trapMouse);
      // Without the keyboard hook nothing would ever light; never run on with a hook or a
      // window that shows nothing.
      if (!startInputHooks(*context.store, context.mainWindow, withMouse)) return false;
      rereadCapsLock(inputState);
      return true;
    }
    case StartStep::SessionWatch:
      startSessionWatch(context.mainWindow);
      return true;
  }
  return false;
}

void stopStep(StartStep step, void* target) {
  AppContext& context = *static_cast<AppContext*>(target);
  switch (step) {
    case StartStep::InputLock:
      deleteInputLock();
      break;
    case StartStep::Window:
      stopMainWindow(context.mainWindow);
      break;
    case StartStep::Rendering:
      stopRendering(context);
      break;
    case StartStep::InputHooks:
      stopInputHooks();
      break;
    case StartStep::SessionWatch:
      stopSessionWatch(context.mainWindow);
      break;
  }
}

const StepActions steps = {startStep, stopStep, &app};

void dispatch(MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void runMessageLoop() {
  MSG message{};
  bool leaving = false;
  for (;;) {
    if (app.exitRequested) {
      // Before the queue is drained: a low-level hook must not wait on a loop that is leaving.
      stopInputHooks();
      leaving = true;
    }
    if (leaving) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) dispatch(message);
      return;
    }
    // A quit message is dispatched like any other; only the exit request ends the loop.
    GetMessageW(&message, nullptr, 0, 0);
    dispatch(message);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) dispatch(message);
  }
}

bool startProgram(const std::wstring& path) {
  std::wstring commandLine = restartCommandLine(path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Starts this executable again. The full path as the application name and a quoted
// command line keep a path with spaces or non-Latin characters from naming another program.
// A path longer than MAX_PATH is refused as the application name; its short form, where
// the volume keeps short names, may fit.
bool startAgain() {
  std::wstring path = modulePath();
  if (startProgram(path)) return true;
  DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return false;
  std::wstring shortPath(length, L'\0');
  length = GetShortPathNameW(path.c_str(), &shortPath[0], length);
  if (length == 0 || length >= shortPath.size()) return false;
  shortPath.resize(length);
  return shortPath != path && startProgram(shortPath);
}

// One box, owned by no window (the main window is gone or hidden by then).
void showFailure(Failure failure, const std::wstring& path = std::wstring()) {
  MessageBoxW(nullptr, failureMessage(failure, path).c_str(), failureCaption, MB_OK | MB_ICONERROR);
}

// Every way out after the start-up order began: the started steps stopped, last first,
// then the layout released.
void stopProgram() {
  stopStarted(app.startedSteps, steps);
  app.startedSteps = 0;
  app.window.layout = nullptr;
  app.layout.reset();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  restrictDllSearchToSystemFolder();
  initCommonControls();
  app.instance = instance;
  app.showCommand = showCommand;
  app.exeDirectory = moduleDirectory();
  app.store = std::make_unique<ConfigStore>();
  loadConfigStore(*app.store, app.exeDirectory + L"Keyvista.config");

  LayoutStatus status = selectStartupLayout(*app.store, app.exeDirectory, app.layout);
  app.startupSettings = captureStartupSettings(*app.store);
  StartupMessage message = startupMessageFor(status);
  if (message.text) MessageBoxW(nullptr, message.text, message.caption, message.iconFlags);
  if (message.endsProgram) return 0;
  app.elevated = processIsElevated();

  // The input lock, the window, the renderer with its thread, the hooks, the session watch.
  StartupOutcome started = startInOrder(steps);
  app.startedSteps = started.started;
  if (started.failure) {
    stopProgram();
    showFailure(*started.failure);
    return startupFailureExitCode;
  }

  runMessageLoop();

  stopProgram();
  int exitCode = 0;
  // At a session end the settings are saved already, and a box would hold the end up.
  if (!saveConfigStore(*app.store) && !app.store->fileUnreadable && !app.window.sessionEnding) {
    showFailure(Failure::SaveSettings, app.store->path);
    exitCode = 1;
  }
  app.window.store = nullptr;
  app.store.reset();
  // A declined elevation prompt still brings the program back, without the rights.
  bool restarted = app.restartRequested && app.restartElevated && startElevated(modulePath());
  if (app.restartRequested && !restarted && !startAgain()) {
    showFailure(Failure::Restart, modulePath());
    exitCode = 1;
  }
  return exitCode;
}
