// The main window's own messages and its title: the window's side of the notify entry
// (platform/window_notice.h), through which the hooks, the pad poller and the render thread
// tell it what happened, and the title they change: the program's name, "(paused)" while
// the pause is on, and in debug mode the code of the input last pressed.
#pragma once
#include <windows.h>

#include "platform/window_notice.h"

// The class and the title other programs (and the tests) find the window by.
constexpr const wchar_t* windowClassName = L"KeyvistaClass";
constexpr const wchar_t* windowTitle = L"Keyvista v0.17b";

// Every notice reaches the window as this message: the notice in wParam, its value in lParam.
constexpr UINT windowNoticeMessage = WM_APP + 0x59;

// Once the window exists: notices are posted to it from then on, from any thread, and
// carried out on the window's own. Removed before the window goes.
void installWindowNotify(WindowNotify& notify, HWND window);
void removeWindowNotify(WindowNotify& notify);

// A notice on the window's thread.
void carryOutNotice(HWND window, WindowNotice notice, int32_t value);

// The title as the pause now is.
void showPauseInTitle(HWND window);
