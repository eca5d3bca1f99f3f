#include <windows.h>

#include "app/app_state.h"
#include "input/hooks.h"
#include "input/input_state.h"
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

// The physical state, not GetKeyState's: this thread reads no input messages, so its own
// key state never follows the keyboard. Mouse buttons are asked for as the user sees them.
bool keyIsDown(int32_t virtualKey) {
  if ((virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON) && GetSystemMetrics(SM_SWAPBUTTON))
    virtualKey = virtualKey == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
  return GetAsyncKeyState(virtualKey) < 0;
}

}  // namespace

DWORD WINAPI renderThreadMain(LPVOID) {
  if (app.exitRequested || !app.renderer || !app.layout || !app.store) return 0;
  RenderContext context{rendererCanvas(*app.renderer)};
  RenderPlatform platform;
  platform.context = &context;
  platform.drawFrame = drawFrame;
  platform.keyIsDown = keyIsDown;
  RenderLoopState loop;
  for (;;) {
    runRenderPass(loop, inputState, *app.store, *app.layout, wheelClockMs(), platform);
    Sleep(renderPassPauseMs);
    if (app.exitRequested) return 0;
  }
}
