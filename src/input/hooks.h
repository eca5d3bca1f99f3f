// The Windows side of the input hooks: what WinMain calls around its message loop.
#pragma once

struct ConfigStore;

// What the hook procedures work on; every part stays its owner's and outlives the hooks.
struct HookContext {
  const ConfigStore* store = nullptr;
  void* window = nullptr;  // the main window (HWND), whose title shows codes in debug mode
  bool mouseHook = false;  // install the mouse hook too (app/mouse_hook_rule.h decides)
};

// Installs the low-level keyboard hook and, when the context asks for it, the mouse hook,
// on the calling thread (which must pump messages). Returns whether the keyboard hook is in.
bool installInputHooks(const HookContext& context);
// Removes whichever of the two hooks is installed.
void removeInputHooks();
