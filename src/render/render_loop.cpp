#include "render/render_loop.h"

#include "config/config_store.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"

namespace {

// While trapped events are swallowed the system never sees those keys go down, so asking
// it would drop keys that are still held.
bool keyStatesReliable(const InputState& input, const ConfigStore& store) {
  if (!input.trapActive) return true;
  return getInt(store, L"trapKB") != 1 && getInt(store, L"trapMouse") != 1;
}

}  // namespace

bool runRenderPass(RenderLoopState& loop, InputState& input, const ConfigStore& store, const KeyboardLayout& layout,
                   int32_t clockMs, const RenderPlatform& platform) {
  expireWheelCodes(input, clockMs);

  // Cleared before drawing, so a request made during the frame gets the next pass.
  if (input.redrawRequested.exchange(false)) {
    platform.drawFrame(platform.context);
    input.firstFrameDrawn = true;
    loop.idleCount = 0;
    return true;
  }

  // Zeros only while the indicator still shows motion: once it rests, idle passes stop
  // drawing and the purge below gets its turn.
  if (loop.idleCount < zeroSamplePasses && layout.hasMouseElements &&
      (holdsMotion(input.speedX) || holdsMotion(input.speedY)) && getInt(store, L"hookMouse") == 1) {
    push(input.speedX, 0.0);
    push(input.speedY, 0.0);
    input.redrawRequested = true;
  }
  ++loop.idleCount;
  if (loop.idleCount > purgeAfterPasses && keyStatesReliable(input, store)) {
    purgeReleasedKeys(input, platform.keyIsDown);
    input.redrawRequested = true;
  }
  return false;
}
