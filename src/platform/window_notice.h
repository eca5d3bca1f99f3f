// The one way the lower floors (input/, render/) tell the main window that something
// happened: they never post to or retitle a window themselves; ui/ decides what it does.
#pragma once
#include <atomic>
#include <cstdint>

enum class WindowNotice {
  PauseChanged,   // the pause began or ended: the window re-reads its title and menu
  ShowCode,       // debug: show this input code in the title (value: the code)
  RepairDevice,   // the render thread let go of its device: repair it on the window's thread
  CheckCapsLock,  // read the system's Caps Lock toggle again on the window's thread
};

// A context pointer and a function, like Canvas; installed by the window, null until then.
// May be called from any thread (the hooks, the pad poller, the render thread) and must
// return at once: the window's side only posts.
struct WindowNotify {
  std::atomic<void (*)(void* context, WindowNotice notice, int32_t value)> notify{nullptr};
  std::atomic<void*> context{nullptr};
};

// The window installs the context first and the function last, and removes them the other
// way round: whoever finds the function finds its context.
inline void notifyWindow(const WindowNotify& target, WindowNotice notice, int32_t value = 0) {
  auto* notify = target.notify.load(std::memory_order_acquire);
  if (notify) notify(target.context.load(std::memory_order_acquire), notice, value);
}
