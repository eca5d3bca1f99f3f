// The moments at which the main thread re-reads the system's Caps Lock toggle, beside the
// ones the window itself gets (first frame, session unlock): each change of the foreground
// window. Also registers the window for session notifications (WM_WTSSESSION_CHANGE).
#pragma once
#include <windows.h>

struct InputState;

void startSessionWatch(HWND window, InputState& input);
void stopSessionWatch(HWND window);
