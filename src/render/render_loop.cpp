#include "render/render_loop.h"

#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "layout/keyboard_layout.h"

bool runRenderPass(RenderLoopState& loop, InputState& input, const ConfigStore& store, const KeyboardLayout& layout,
                   int32_t clockMs, const RenderPlatform& platform) {
  refreshLiveSettings(loop.settings, store);
  const InputSettings& settings = loop.settings.input;
  expireWheelCodes(input, clockMs);

  // Cleared before drawing, so a request made during the frame gets the next pass.
  if (input.redrawRequested.exchange(false)) {
    platform.drawFrame(platform.context, loop.settings);
    input.firstFrameDrawn = true;
    loop.idleCount = 0;
    return true;
  }

  // Zeros only while the indicator still shows motion: once it rests, idle passes stop
  // drawing and the purge below gets its turn.
  if (loop.idleCount < zeroSamplePasses && layout.hasMouseElements && settings.hookMouse &&
      sinkSpeedTowardRest(input))
    input.redrawRequested = true;
  ++loop.idleCount;
  if (loop.idleCount > purgeAfterPasses &&
      keyStatesReliable(input, settings.trapKeyboard, settings.trapMouse)) {
    purgeReleasedKeys(input, platform.keyIsDown);
    input.redrawRequested = true;
  }
  return false;
}
