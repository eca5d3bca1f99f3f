// The render thread on Windows: its passes at their pace, woken early by input, with the
// device handed to the main thread for repair.
#include <windows.h>

#include "input/input_clock.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "render/device_state.h"
#include "render/frame.h"
#include "render/render_loop.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"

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
  HWND window = static_cast<HWND>(thread.window);
  FrameEnvironment environment;
  // Repaired meanwhile, the window is drawn again once the device is back.
  if (!pass.deviceInHand) {
    environment.canDraw = false;
    environment.askAgain = true;
    return environment;
  }
  if (IsIconic(window)) {
    environment.canDraw = false;
    return environment;
  }
  // A frame that nobody could see is owed again once the window shows.
  if (!frameMayDraw(*thread.handoff)) {
    environment.canDraw = false;
    environment.askAgain = true;
    return environment;
  }
  environment.capsLockOn = thread.input->capsLockOn;
  RECT client{};
  if (GetClientRect(window, &client)) {
    environment.clientWidth = client.right - client.left;
    environment.clientHeight = client.bottom - client.top;
  }
  return environment;
}

// A frame that a lost device dropped, or that an occluded window hid, is owed again.
bool frameWasSeen(void* context) {
  const RenderThreadContext& thread = *static_cast<const ThreadPass*>(context)->thread;
  return !noteFramePresented(*thread.handoff, thread.renderer->presentState);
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
      !thread->store || !thread->input || !thread->handoff)
    return 0;
  ThreadPass pass;
  pass.thread = thread;
  RenderPlatform platform;
  platform.context = &pass;
  platform.canvas = thread->canvas ? *thread->canvas : rendererCanvas(*thread->renderer);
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
  thread->handoff->passesRunning = true;
  uint32_t holdServed = thread->handoff->presentHoldServed.load();
  for (;;) {
    const int32_t passStart = passClockMs();
    uint32_t holdAsked = 0;
    const bool held = presentsHeldNow(*thread->handoff, holdAsked);
    if (held && holdAsked != holdServed) {
      waitForQueuedPresents(*thread->renderer);
      notePresentHoldServed(*thread->handoff, holdServed = holdAsked);
    }
    PassGate gate = held ? PassGate::Wait : devicePassGate(*thread->handoff);
    if (gate == PassGate::AskMainThread) PostMessageW(static_cast<HWND>(thread->window), deviceRepairMessage, 0, 0);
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
      PostMessageW(static_cast<HWND>(thread->window), capsLockCheckMessage, 0, 0);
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
  thread->handoff->passesRunning = false;
  return 0;
}

void holdPresents(DeviceHandoff& handoff) {
  const uint32_t ask = askPresentHold(handoff);
  SetEvent(wakeEvent());  // served at once, not after the rest of the pass
  constexpr int triesOfOneMs = 1000;
  for (int i = 0; i < triesOfOneMs && !presentHoldReached(handoff, ask); ++i) Sleep(1);
}

void resumePresents(DeviceHandoff& handoff) {
  releasePresentHold(handoff);
  SetEvent(wakeEvent());
}

void repairDevice(RenderThreadContext& context) {
  if (!context.handoff || !context.renderer || !mainThreadMayRepair(*context.handoff)) return;
  bool repaired = repairRenderer(*context.renderer, context.handoff->resetAsked, context.handoff->recreateAsked);
  // The new or reset device's back buffer holds nothing yet, whatever the input shows.
  if (repaired) requestFrame(*context.input, FrameRequest::Repaint);
  finishDeviceRepair(*context.handoff, repaired);
}
