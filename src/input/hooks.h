// The Windows side of the input hooks: the start-up step that installs them and its stop.
#pragma once

#include "platform/window_notice.h"

struct ConfigStore;

// Installs the low-level keyboard hook and, with `withMouseHook` (app/mouse_hook_rule.h
// decides), the mouse hook, on the calling thread (which must pump messages). `store` and
// `notify` (the window's, told of pause changes and, in debug mode, of each code pressed)
// must outlive the hooks. Returns whether the keyboard hook is in; when it is not, neither
// hook stays.
bool startInputHooks(const ConfigStore& store, const WindowNotify& notify, bool withMouseHook);
// Removes whichever of the two hooks is installed; safe to call again.
void stopInputHooks();

// Main thread: pauses or resumes by the program now in front (the hooks do the same at
// each key-down). Returns whether the pause began or ended.
bool followForegroundPause();
