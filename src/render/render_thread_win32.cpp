#include <windows.h>

#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "render/device_state.h"
#include "render/frame.h"
#include "render/render_loop.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"

namespace {

FrameEnvironment readEnvironment(void* context) {
  const RenderThreadContext& thread = *static_cast<const RenderThreadContext*>(context);
  HWND window = static_cast<HWND>(thread.window);
  FrameEnvironment environment;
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
  const RenderThreadContext& thread = *static_cast<const RenderThreadContext*>(context);
  return !noteFramePresented(*thread.handoff, thread.renderer->presentState);
}

}  // namespace

DWORD WINAPI renderThreadMain(LPVOID parameter) {
  const RenderThreadContext* thread = static_cast<const RenderThreadContext*>(parameter);
  if (!thread || !thread->exitRequested || *thread->exitRequested || !thread->renderer || !thread->layout ||
      !thread->store || !thread->input || !thread->handoff)
    return 0;
  RenderPlatform platform;
  platform.context = parameter;
  platform.canvas = rendererCanvas(*thread->renderer);
  platform.readEnvironment = readEnvironment;
  platform.stop = thread->exitRequested;
  platform.frameWasSeen = frameWasSeen;
  platform.keyIsDown = physicalKeyIsDown;
  RenderLoopState loop;
  bool firstFrameAnnounced = false;
  for (;;) {
    PassGate gate = devicePassGate(*thread->handoff);
    if (gate == PassGate::AskMainThread) PostMessageW(static_cast<HWND>(thread->window), deviceRepairMessage, 0, 0);
    if (gate == PassGate::Draw)
      runRenderPass(loop, *thread->input, *thread->store, *thread->layout, wheelClockMs(), platform);
    if (!firstFrameAnnounced && thread->input->firstFrameDrawn) {
      firstFrameAnnounced = true;
      PostMessageW(static_cast<HWND>(thread->window), firstFrameMessage, 0, 0);
    }
    Sleep(renderPassPauseMs);
    if (*thread->exitRequested) return 0;
  }
}

void repairDevice(RenderThreadContext& context) {
  if (!context.handoff || !context.renderer || !mainThreadMayRepair(*context.handoff)) return;
  bool repaired = repairRenderer(*context.renderer, context.handoff->resetAsked, context.handoff->recreateAsked);
  // The new or reset device's back buffer holds nothing yet, whatever the input shows.
  if (repaired) requestRepaint(*context.input);
  finishDeviceRepair(*context.handoff, repaired);
}
