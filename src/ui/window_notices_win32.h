// The main window's title: the program's name, "(paused)" while the pause is on, and in
// debug mode the code of the key last pressed.
#pragma once
#include <windows.h>

// The class and the title other programs (and the tests) find the window by.
constexpr const wchar_t* windowClassName = L"KeyvistaClass";
constexpr const wchar_t* windowTitle = L"Keyvista v0.17b";

// The title as the pause now is.
void showPauseInTitle(HWND window);
