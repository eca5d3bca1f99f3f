// The Windows side of the input hooks: what WinMain calls around its message loop.
#pragma once
#include <cstdint>

struct ConfigStore;
struct KeyboardLayout;

// What the hook procedures work on; every part stays its owner's and outlives the hooks.
struct HookContext {
  const ConfigStore* store = nullptr;
  const KeyboardLayout* layout = nullptr;
  void* window = nullptr;  // the main window (HWND), whose title shows codes in debug mode
};

// Installs the low-level keyboard hook and, when mouseHookWanted says so, the mouse hook,
// on the calling thread (which must pump messages). Returns whether the keyboard hook is in.
bool installInputHooks(const HookContext& context);
// Removes whichever of the two hooks is installed.
void removeInputHooks();

// The millisecond clock of the wheel deadlines, for the hooks and the render thread alike.
int32_t wheelClockMs();
