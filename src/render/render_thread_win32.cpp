#include <windows.h>

#include "app/app_state.h"
#include "input/hooks.h"
#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "render/frame.h"
#include "render/render_loop.h"
#include "render/render_thread.h"
#include "render/renderer_d3d9.h"

namespace {

struct RenderContext {
  Canvas canvas;
};

void drawFrame(void* context) {
  if (IsIconic(app.mainWindow)) return;
  const bool capsLockOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
  composeFrame(static_cast<RenderContext*>(context)->canvas, *app.layout, *app.store, inputState, capsLockOn);
}

}  // namespace

DWORD WINAPI renderThreadMain(LPVOID) {
  if (app.exitRequested || !app.renderer || !app.layout || !app.store) return 0;
  RenderContext context{rendererCanvas(*app.renderer)};
  RenderPlatform platform;
  platform.context = &context;
  platform.drawFrame = drawFrame;
  platform.keyIsDown = physicalKeyIsDown;
  RenderLoopState loop;
  for (;;) {
    runRenderPass(loop, inputState, *app.store, *app.layout, wheelClockMs(), platform);
    Sleep(renderPassPauseMs);
    if (app.exitRequested) return 0;
  }
}
