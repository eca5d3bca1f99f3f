#include <windows.h>

#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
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
  if (IsIconic(static_cast<HWND>(render.thread->window))) return;
  const bool capsLockOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
  composeFrame(render.canvas, *render.thread->layout, settings, *render.thread->input, capsLockOn);
}

}  // namespace

DWORD WINAPI renderThreadMain(LPVOID parameter) {
  const RenderThreadContext* thread = static_cast<const RenderThreadContext*>(parameter);
  if (!thread || !thread->exitRequested || *thread->exitRequested || !thread->renderer || !thread->layout ||
      !thread->store || !thread->input)
    return 0;
  RenderContext context{thread, rendererCanvas(*thread->renderer)};
  RenderPlatform platform;
  platform.context = &context;
  platform.drawFrame = drawFrame;
  platform.keyIsDown = physicalKeyIsDown;
  RenderLoopState loop;
  for (;;) {
    runRenderPass(loop, *thread->input, *thread->store, *thread->layout, wheelClockMs(), platform);
    Sleep(renderPassPauseMs);
    if (*thread->exitRequested) return 0;
  }
}
