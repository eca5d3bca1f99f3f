// WinMain: reads the settings and the layout, brings the program up in the start-up order,
// runs the message loop until an exit is requested, takes every started step down again
// (the same way after a failed start), saves the settings and restarts.
#include <windows.h>

#include "app/app_context.h"
#include "app/app_steps_win32.h"
#include "app/dll_search.h"
#include "app/elevation.h"
#include "app/module_path.h"
#include "app/startup.h"
#include "app/startup_sequence.h"
#include "input/hooks.h"
#include "layout/startup_layout.h"
#include "ui/common_controls.h"

namespace {

AppContext app;
const StepActions steps = startupActions(app);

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

  // The input lock, the window, the renderer with its thread, the press counts, the hooks,
  // the session watch.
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
  RestartStarts starts;
  starts.elevated = [](void*) { return startElevated(modulePath()); };
  starts.plain = [](void*) { return startAgain(); };
  if (app.restartRequested && !startNextRun(app.restartElevated, starts)) {
    showFailure(Failure::Restart, modulePath());
    exitCode = 1;
  }
  return exitCode;
}
