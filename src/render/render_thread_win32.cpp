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

struct RenderContext {
  const RenderThreadContext* thread;
  Canvas canvas;
};

void drawFrame(void* context, const LiveSettings& settings) {
  const RenderContext& render = *static_cast<RenderContext*>(context);
  InputState& input = *render.thread->input;
  if (IsIconic(static_cast<HWND>(render.thread->window))) return;
  DeviceHandoff& handoff = *render.thread->handoff;
  // A frame that nobody could see, or that a lost device dropped, is owed again.
  if (!frameMayDraw(handoff)) {
    input.redrawRequested = true;
    return;
  }
  const bool capsLockOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
  composeFrame(render.canvas, *render.thread->layout, settings, input, capsLockOn);
  if (noteFramePresented(handoff, render.thread->renderer->presentState)) input.redrawRequested = true;
}

}  // namespace

DWORD WINAPI renderThreadMain(LPVOID parameter) {
  const RenderThreadContext* thread = static_cast<const RenderThreadContext*>(parameter);
  if (!thread || !thread->exitRequested || *thread->exitRequested || !thread->renderer || !thread->layout ||
      !thread->store || !thread->input || !thread->handoff)
    return 0;
  RenderContext context{thread, rendererCanvas(*thread->renderer)};
  RenderPlatform platform;
  platform.context = &context;
  platform.drawFrame = drawFrame;
  platform.keyIsDown = physicalKeyIsDown;
  RenderLoopState loop;
  for (;;) {
    PassGate gate = devicePassGate(*thread->handoff);
    if (gate == PassGate::AskMainThread) PostMessageW(static_cast<HWND>(thread->window), deviceRepairMessage, 0, 0);
    if (gate == PassGate::Draw)
      runRenderPass(loop, *thread->input, *thread->store, *thread->layout, wheelClockMs(), platform);
    Sleep(renderPassPauseMs);
    if (*thread->exitRequested) return 0;
  }
}

void repairDevice(RenderThreadContext& context) {
  if (!context.handoff || !context.renderer || !mainThreadMayRepair(*context.handoff)) return;
  bool repaired = repairRenderer(*context.renderer, context.handoff->resetAsked);
  if (repaired) context.input->redrawRequested = true;
  finishDeviceRepair(*context.handoff, repaired);
}
