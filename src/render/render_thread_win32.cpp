// The render thread on Windows: its passes at their pace, woken early by input, with the
// window's renderer handed to the main thread for repair (told through the notify entry).
#include <windows.h>

#include "input/input_clock.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "platform/window_notice.h"
#include "render/frame.h"
#include "render/render_loop.h"
#include "render/render_thread.h"
#include "render/window_renderer.h"

namespace {

// What the platform's entries work on: the thread's record, and whether this pass has the
// device (a pass without it runs only for the other viewers).
struct ThreadPass {
  const RenderThreadContext* thread = nullptr;
  bool deviceInHand = true;
};

FrameEnvironment readEnvironment(void* context) {
  const ThreadPass& pass = *static_cast<const ThreadPass*>(context);
  const RenderThreadContext& thread = *pass.thread;
  FrameEnvironment environment;
  // Repaired meanwhile, the window is drawn again once the device is back.
  if (!pass.deviceInHand) {
    environment.canDraw = false;
    environment.askAgain = true;
    return environment;
  }
  const WindowSurface surface = thread.renderer->surface(thread.renderer->self);
  environment.canDraw = surface.canDraw;
  environment.askAgain = surface.askAgain;
  if (!surface.canDraw) return environment;
  environment.capsLockOn = thread.input->capsLockOn;
  environment.clientWidth = surface.clientWidth;
  environment.clientHeight = surface.clientHeight;
  return environment;
}

bool frameWasSeen(void* context) {
  const WindowRenderer& renderer = *static_cast<const ThreadPass*>(context)->thread->renderer;
  return renderer.frameWasSeen(renderer.self);
}

// A millisecond clock that does not step with the system time.
int32_t passClockMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<int32_t>(static_cast<uint64_t>(now.QuadPart) * 1000u / static_cast<uint64_t>(frequency.QuadPart));
}

// The auto-reset event the hooks set: made once and kept for the life of the process, so
// a hook that runs while the thread ends never signals a closed handle.
HANDLE wakeEvent() {
  static HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

void setWakeEvent(void* event) { SetEvent(static_cast<HANDLE>(event)); }

}  // namespace

DWORD WINAPI renderThreadMain(LPVOID parameter) {
  const RenderThreadContext* thread = static_cast<const RenderThreadContext*>(parameter);
  if (!thread || !thread->exitRequested || *thread->exitRequested || !thread->renderer || !thread->layout ||
      !thread->store || !thread->input || !thread->notify)
    return 0;
  const WindowRenderer& renderer = *thread->renderer;
  ThreadPass pass;
  pass.thread = thread;
  RenderPlatform platform;
  platform.context = &pass;
  platform.canvas = thread->canvas ? *thread->canvas : renderer.canvas(renderer.self);
  platform.readEnvironment = readEnvironment;
  platform.stop = thread->exitRequested;
  platform.frameWasSeen = frameWasSeen;
  platform.keyIsDown = physicalKeyIsDown;
  platform.viewers = thread->viewers;
  platform.viewerCount = thread->viewerCount;
  RenderLoopState loop;
  bool firstFrameAnnounced = false;
  HANDLE wake = wakeEvent();
  if (wake) {
    thread->input->wakeContext.store(wake, std::memory_order_relaxed);
    thread->input->wakeRenderer.store(setWakeEvent, std::memory_order_release);
  }
  bool anyFrameServed = false;
  int32_t lastFramePassStart = 0;
  HWND lastForeground = GetForegroundWindow();
  for (;;) {
    const int32_t passStart = passClockMs();
    PassGate gate = renderer.beginPass(renderer.self);
    if (gate == PassGate::AskMainThread) notifyWindow(*thread->notify, WindowNotice::RepairDevice);
    // Passes that wait for the device or a hold keep their pace too: input only wakes
    // drawing. They run only for viewers besides the window, which get their frames meanwhile.
    bool countsAsFramePass = gate != PassGate::Draw;
    pass.deviceInHand = gate == PassGate::Draw;
    if (pass.deviceInHand || thread->viewerCount > 0) {
      const bool served = runRenderPass(loop, *thread->input, *thread->store, *thread->layout, wheelClockMs(), platform);
      if (pass.deviceInHand) countsAsFramePass = served;
    }
    // Presses the hook cannot see (before the first frame, while an elevated window has the
    // keyboard) are caught up with by the main thread at these moments.
    HWND foreground = GetForegroundWindow();
    if ((!firstFrameAnnounced && thread->input->firstFrameDrawn) || foreground != lastForeground) {
      firstFrameAnnounced = firstFrameAnnounced || thread->input->firstFrameDrawn;
      lastForeground = foreground;
      notifyWindow(*thread->notify, WindowNotice::CheckCapsLock);
    }
    if (countsAsFramePass) {
      anyFrameServed = true;
      lastFramePassStart = passStart;
    }
    if (*thread->exitRequested) break;
    // Input wakes the thread early; a wake right after a frame still waits for the pass.
    const DWORD rest = static_cast<DWORD>(restOfPassMs(passStart, passClockMs()));
    if (!wake) {
      Sleep(rest);
    } else if (WaitForSingleObject(wake, rest) == WAIT_OBJECT_0) {
      const int32_t hold = holdAfterWakeMs(anyFrameServed, lastFramePassStart, passClockMs());
      if (hold > 0) Sleep(static_cast<DWORD>(hold));
    }
    if (*thread->exitRequested) break;
  }
  renderer.endPasses(renderer.self);
  return 0;
}
