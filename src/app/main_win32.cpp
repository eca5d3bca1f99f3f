// WinMain: brings the program up in a fixed order, runs the message loop until an exit is
// requested, takes everything down in the reverse order, saves the settings and restarts.
// Returns 0 after a normal end.
#include <windows.h>

#include <cstdint>

#include "app/app_state.h"
#include "app/dll_search.h"
#include "app/elevation.h"
#include "app/module_path.h"
#include "app/mouse_hook_rule.h"
#include "app/session_watch.h"
#include "app/startup.h"
#include "config/live_settings.h"
#include "config/setting_keys.h"
#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "layout/startup_layout.h"
#include "platform/input_lock.h"
#include "render/device_state.h"
#include "render/display_dpi.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"
#include "ui/common_controls.h"
#include "ui/main_window.h"
#include "ui/resource_ids.h"
#include "ui/window_rules.h"

AppState app;

namespace {

void registerWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW;
  windowClass.lpfnWndProc = MainWindow;
  windowClass.hInstance = app.instance;
  windowClass.hIcon = LoadIconW(app.instance, MAKEINTRESOURCEW(IDI_KEYVISTA));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));  // the value 5
  windowClass.lpszClassName = L"KeyvistaClass";
  RegisterClassExW(&windowClass);
}

ScreenRect screenRectAt(int x, int y, OuterSize size) {
  auto edge = [](int64_t value) {
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
  };
  return {x, y, edge(static_cast<int64_t>(x) + size.width), edge(static_cast<int64_t>(y) + size.height)};
}

void dispatch(MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void runMessageLoop() {
  MSG message{};
  bool leaving = false;
  for (;;) {
    if (app.exitRequested) {
      removeInputHooks();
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

// What the run brought up after the window, taken down in the reverse order of start-up.
void stopRunning(HANDLE renderThread) {
  app.exitRequested = true;
  removeInputHooks();
  // From here on the renderer goes away; a repair call still queued must find nothing.
  app.window.repairDevice = nullptr;
  stopSessionWatch(app.mainWindow);
  if (renderThread) {
    WaitForSingleObject(renderThread, INFINITE);
    CloseHandle(renderThread);
  }
  deleteInputLock();
}

void releaseRun() {
  // The window stays until the process ends; a box shown now must not let the user reach
  // its menu, whose commands need the layout released here.
  if (app.mainWindow) ShowWindow(app.mainWindow, SW_HIDE);
  app.layout.reset();
  app.window.layout = nullptr;
  if (app.renderer) releaseRenderer(*app.renderer);
  delete app.renderer;
  app.renderer = nullptr;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  restrictDllSearchToSystemFolder();
  initCommonControls();
  app.instance = instance;
  app.exeDirectory = moduleDirectory();
  app.store = std::make_unique<ConfigStore>();
  loadConfigStore(*app.store, app.exeDirectory + L"Keyvista.config");

  LayoutStatus status = selectStartupLayout(*app.store, app.exeDirectory, app.layout);
  app.startupSettings = captureStartupSettings(*app.store);

  StartupMessage message = startupMessageFor(status);
  if (message.text) MessageBoxW(app.mainWindow, message.text, message.caption, message.iconFlags);
  if (message.endsProgram) return 0;

  registerWindowClass();
  app.window.instance = app.instance;
  app.window.exeDirectory = app.exeDirectory;
  app.window.store = app.store.get();
  app.window.layout = app.layout.get();
  app.window.startupSettings = &app.startupSettings;
  app.window.input = &inputState;
  app.window.exitRequested = &app.exitRequested;
  app.window.restartRequested = &app.restartRequested;
  app.window.restartElevated = &app.restartElevated;
  app.window.elevated = processIsElevated();
  setWindowContext(&app.window);
  int y = getInt(*app.store, settingY);
  int x = getInt(*app.store, settingX);
  // Sized for the screen's scale; the window's own monitor may differ (below).
  int32_t dpi = systemDpi();
  OuterSize size = layoutOuterSizeForDpi(*app.layout, dpi);
  // A position saved on a monitor that is gone would open the window where nobody sees it.
  ScreenRect wanted = screenRectAt(x, y, size);
  ScreenRect placed = placeOnAttachedMonitors(wanted);
  if (placed.left != wanted.left || placed.top != wanted.top) {
    x = placed.left;
    y = placed.top;
    setInt(*app.store, settingX, x);
    setInt(*app.store, settingY, y);
  }
  app.mainWindow = CreateWindowExW(0, L"KeyvistaClass", L"Keyvista v0.17b", WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                   x, y, size.width, size.height, nullptr, nullptr, app.instance, nullptr);
  if (!app.mainWindow) {
    showFailure(Failure::Window);
    return 1;
  }
  int32_t monitorDpi = windowDpi(app.mainWindow);
  if (monitorDpi != dpi) {
    size = layoutOuterSizeForDpi(*app.layout, monitorDpi);
    SetWindowPos(app.mainWindow, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(app.mainWindow, showCommand);
  app.window.keepClientRatio = true;

  app.renderer = new Renderer();
  createRenderer(*app.renderer, app.mainWindow, *app.store);
  if (!app.renderer->device) {
    // A window that never shows anything would look like a hang.
    releaseRun();
    showFailure(Failure::NoDirect3D);
    return 1;
  }
  app.window.deviceHandoff = &app.deviceHandoff;
  app.window.deviceMadeMinimised = IsIconic(app.mainWindow) != FALSE;

  if (!initInputLock()) {
    releaseRun();
    return 0;
  }
  RenderThreadContext renderContext;
  renderContext.renderer = app.renderer;
  renderContext.layout = app.layout.get();
  renderContext.store = app.store.get();
  renderContext.input = &inputState;
  renderContext.window = app.mainWindow;
  renderContext.exitRequested = &app.exitRequested;
  renderContext.handoff = &app.deviceHandoff;
  app.window.repairTarget = &renderContext;
  app.window.repairDevice = [](void* target) { repairDevice(*static_cast<RenderThreadContext*>(target)); };
  DWORD renderThreadId = 0;
  HANDLE renderThread = CreateThread(nullptr, 0, renderThreadMain, &renderContext, 0, &renderThreadId);

  // Last, right before the loop: a low-level hook stalls every key and mouse move of the
  // desktop until its thread pumps messages, and Windows drops a hook that keeps it waiting.
  HookContext hooks;
  hooks.store = app.store.get();
  hooks.window = app.mainWindow;
  const InputSettings hookSettings = readInputSettings(*app.store);
  hooks.mouseHook = mouseHookWanted(hookSettings.hookMouse, app.layout->hasMouseElements, hookSettings.trapMouse);
  if (!installInputHooks(hooks)) {
    // Without the keyboard hook nothing would ever light; never run on with a hook or a
    // window that shows nothing.
    stopRunning(renderThread);
    releaseRun();
    showFailure(Failure::KeyboardHook);
    return 1;
  }
  rereadCapsLock(inputState);
  startSessionWatch(app.mainWindow);

  runMessageLoop();

  stopRunning(renderThread);
  releaseRun();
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
