// One pass of the render thread: wheel codes expired, a requested frame captured once and
// handed to each viewer (the window presents it only when it shows something new), the idle
// rules for motion and the key states.
#include "render/render_loop.h"

#include "input/input_state.h"
#include "input/input_upkeep.h"
#include "input/press_counts.h"
#include "layout/keyboard_layout.h"
#include "render/frame_capture.h"

namespace {

TapTiming tapTiming(const LiveSettings& settings) {
  return TapTiming{settings.frame.keepTapsLitMs, settings.frame.fadeOutMs};
}

// The window's renderer as a viewer: the frame composed on the platform's canvas when it
// shows something new or a repaint is asked for.
struct WindowViewing {
  RenderLoopState& loop;
  const RenderPlatform& platform;
};

bool windowTakesFrame(void* context, const FrameState& next, const LayoutDrawing& drawing, bool repaint) {
  RenderLoopState& loop = static_cast<WindowViewing*>(context)->loop;
  const RenderPlatform& platform = static_cast<WindowViewing*>(context)->platform;
  if (!repaint && loop.presentedAny && next == loop.presented) return true;
  if (!composeFrame(platform.canvas, drawing, next, platform.stop)) return true;
  ++loop.framesPresented;
  if (platform.frameWasSeen && !platform.frameWasSeen(platform.context)) {
    loop.presentedAny = false;
    return false;
  }
  loop.presented = next;
  loop.presentedAny = true;
  return true;
}

void serveFrame(RenderLoopState& loop, InputState& input, const ConfigStore& store, const KeyboardLayout& layout,
                const RenderPlatform& platform, bool repaint, int32_t clockMs) {
  const FrameEnvironment environment = platform.readEnvironment(platform.context);
  const FrameHeld held = takeFrameHeld(input);
  if (!environment.canDraw) {
    loop.presentedAny = false;  // the restored window shows nothing until drawn again
    if (environment.askAgain) requestFrame(input, FrameRequest::AtNextPass);
    if (platform.viewerCount == 0) {
      forgetTapGlow(loop.glow);  // nothing shown, nothing to fade
      return;
    }
  }
  if (loop.drawing.layout != &layout) {
    loop.drawing = prepareLayoutDrawing(layout);
    loop.fonts = readFrameFonts(store);
  }
  CaptureWindow window;
  window.capsLockOn = environment.capsLockOn;
  window.clientWidth = environment.clientWidth;
  window.clientHeight = environment.clientHeight;
  FrameState next = captureFrameState(loop.drawing, held, input, loop.settings, loop.fonts, window, clockMs);
  next.glow = updateTapGlow(loop.glow, tapTiming(loop.settings), next.held, next.paused, clockMs);
  // A key pressed and released between two passes is shown by this frame; the next pass
  // shows it released.
  for (uint32_t i = 0; i < held.releasedSince.count; ++i) {
    const int32_t code = held.releasedSince.codes[i];
    if (code >= 0 && code <= highestInputCode && next.held.test(static_cast<size_t>(code)))
      requestFrame(input, FrameRequest::AtNextPass);
  }
  for (size_t i = 0; i < platform.viewerCount; ++i) {
    const FrameViewer& viewer = platform.viewers[i];
    if (!viewer.takeFrame(viewer.context, next, loop.drawing, repaint)) requestFrame(input, FrameRequest::AtNextPass);
  }
  if (platform.viewerCount > 0) {
    loop.handedAny = true;
    loop.handedPressesPerSecond = next.counters[0];
  }
  if (!environment.canDraw) return;
  WindowViewing viewing{loop, platform};
  const FrameViewer windowViewer{&viewing, windowTakesFrame};
  if (!windowViewer.takeFrame(windowViewer.context, next, loop.drawing, repaint))
    requestFrame(input, FrameRequest::AtNextPass);
}

// Presses leave the last second on their own: the number a viewer was last handed falls
// without input.
bool shownPressesFell(const RenderLoopState& loop, const InputState& input, int32_t clockMs) {
  if (!loop.drawing.shownCodes.test(PressesPerSecond)) return false;
  const uint32_t now = pressesInLastSecond(input.counts, clockMs);
  return (loop.presentedAny && now != loop.presented.counters[0]) ||
         (loop.handedAny && now != loop.handedPressesPerSecond);
}

}  // namespace

bool runRenderPass(RenderLoopState& loop, InputState& input, const ConfigStore& store, const KeyboardLayout& layout,
                   int32_t clockMs, const RenderPlatform& platform) {
  refreshLiveSettings(loop.settings, store);
  const InputSettings& settings = loop.settings.input;
  const uint32_t samples = input.speedSampleCount.load(std::memory_order_relaxed);
  if (samples != loop.speedSamplesSeen) {
    loop.speedSamplesSeen = samples;
    loop.passesWithoutSample = 0;
  } else if (loop.passesWithoutSample < zeroSampleQuietPasses) {
    ++loop.passesWithoutSample;
  }
  expireWheelCodes(input, clockMs);
  // A keep that has ended and each step of a fade are drawn at this pass.
  if (tapGlowOwesFrame(loop.glow, tapTiming(loop.settings), clockMs)) requestFrame(input, FrameRequest::AtNextPass);

  // Cleared before drawing, so a request made during the frame gets the next pass.
  if (input.redrawRequested.exchange(false)) {
    serveFrame(loop, input, store, layout, platform, input.repaintRequested.exchange(false), clockMs);
    input.firstFrameDrawn = true;
    loop.idleCount = 0;
    return true;
  }

  // Zeros only while the indicator still shows motion: once it rests, idle passes stop
  // drawing and the purge below gets its turn. And only once the mouse has stopped
  // sending samples, so zeros do not water down the speed of a mouse that still moves.
  if (loop.idleCount < zeroSamplePasses && layout.hasMouseElements && settings.hookMouse &&
      loop.passesWithoutSample >= zeroSampleQuietPasses && sinkSpeedTowardRest(input))
    requestFrame(input, FrameRequest::AtNextPass);
  if (shownPressesFell(loop, input, clockMs)) requestFrame(input, FrameRequest::AtNextPass);
  ++loop.idleCount;
  if (loop.idleCount > purgeAfterPasses &&
      keyStatesReliable(input, settings.trapKeyboard, settings.trapMouse)) {
    purgeReleasedKeys(input, platform.keyIsDown);
    requestFrame(input, FrameRequest::AtNextPass);
  }
  return false;
}

namespace {

// Time left until `start` + renderPassPauseMs, kept within 0 to renderPassPauseMs; the
// difference is taken modulo 2^32 so a clock wrap changes nothing.
int32_t timeLeftInPass(int32_t startMs, int32_t nowMs) {
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(startMs));
  if (elapsed < 0) return renderPassPauseMs;  // a clock that went back: wait a whole pass
  return elapsed >= renderPassPauseMs ? 0 : renderPassPauseMs - elapsed;
}

}  // namespace

int32_t restOfPassMs(int32_t passStartMs, int32_t nowMs) { return timeLeftInPass(passStartMs, nowMs); }

int32_t holdAfterWakeMs(bool anyFrameServed, int32_t lastFramePassStartMs, int32_t nowMs) {
  return anyFrameServed ? timeLeftInPass(lastFramePassStartMs, nowMs) : 0;
}
