// The Windows side of the input hooks: what WinMain calls around its message loop.
#pragma once
#include <cstdint>

// Installs the low-level keyboard hook and, when mouseHookWanted says so, the mouse hook,
// on the calling thread (which must pump messages); the handles go to `app`.
void installInputHooks();
// Removes whichever of the two hooks is installed.
void removeInputHooks();

// The millisecond clock of the wheel deadlines, for the hooks and the render thread alike.
int32_t wheelClockMs();
