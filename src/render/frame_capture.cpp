// Capturing one frame: held codes, Shift from the held list, the live numbers, the pad's
// levels, colours and fonts, read from the input state and the settings at one moment.
#include "render/frame_capture.h"

#include "codes/input_codes.h"
#include "input/pause.h"
#include "input/press_counts.h"
#include "layout/keyboard_layout.h"

namespace {

// A code can be in both lists when its key went up after being noted for the frame; here it counts
// as up.
bool heldNowCode(const FrameHeld& held, int32_t code) {
  return containsCode(held.codes, code) && !containsCode(held.releasedSince, code);
}

}  // namespace

FrameHeld takeFrameHeld(InputState& input) {
  FrameHeld held;
  held.codes = takeFrameSnapshot(input, held.releasedSince);
  return held;
}

FrameHeld heldNow(const InputState& input) {
  FrameHeld held;
  // releasedSince stays empty here, so heldNowCode comes down to whether the code is in the
  // snapshot.
  held.codes = snapshotPressedCodes(input);
  return held;
}

FrameState captureFrameState(const LayoutDrawing& drawing, const FrameHeld& held, const InputState& input,
                             const LiveSettings& settings, const FrameFonts& fonts, const CaptureWindow& window,
                             int32_t clockMs) {
  FrameState state;
  state.paused = isPaused(input.pause);
  // While paused nothing is added, so every key is drawn loose. Codes in releasedSince are still
  // set, which lets a tap shorter than a frame show once. The range check has to come before the
  // test of shownCodes, which is sized for input codes only.
  for (uint32_t i = 0; i < held.codes.count && !state.paused; ++i) {
    int32_t code = held.codes.codes[i];
    if (code >= 0 && code <= highestInputCode && drawing.shownCodes.test(static_cast<size_t>(code)))
      state.held.set(static_cast<size_t>(code));
  }
  // Asked of the held list and not of state.held, which lacks Shift when the layout has no key for
  // it. A Shift already released no longer changes the labels, although its own key may still be
  // drawn held in this frame.
  state.shiftDown = heldNowCode(held, leftShiftKey) || heldNowCode(held, rightShiftKey);
  state.capsLockOn = window.capsLockOn;
  // Needs state.held filled first: a count is read only for a wheel direction this frame shows as
  // held.
  if (settings.frame.scrollCounter)
    for (int d = 0; d < wheelDirectionCount; ++d)
      if (state.held.test(static_cast<size_t>(WheelUp + d)))
        state.wheelCount[d] = input.wheelCount[d].load(std::memory_order_relaxed);
  if (drawing.hasIndicator) {
    state.speedX = mean(input.speedX);
    state.speedY = mean(input.speedY);
    state.indicator = settings.indicator;
  }
  // The slot is the code's distance from PressesPerSecond, the same index composeOn uses to read
  // it back.
  for (int c = 0; c < 3; ++c)
    if (drawing.shownCodes.test(static_cast<size_t>(PressesPerSecond + c)))
      state.counters[c] = counterValue(input.counts, PressesPerSecond + c, clockMs);
  // One entry per key in file order, so two keys with the same code both get its count. With the
  // setting off the list stays empty, and composeOn then draws no counts.
  if (settings.frame.keyCounts) {
    const std::vector<KeyDefinition>& keys = drawing.layout->keys;
    state.keyCounts.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) state.keyCounts[i] = presses(input.counts, keys[i].keyCode);
  }
  // Nothing of the pad shows while paused: no fill, no dot off the centre.
  if (drawing.hasPadLevels && !state.paused) state.pad = snapshotPadLevels(input);
  // Pausing does not clear this, so both badges can show in one frame.
  state.noController = drawing.hasPadCodes && input.padWatched.load(std::memory_order_relaxed) &&
                       !input.padConnected.load(std::memory_order_relaxed);
  state.clientWidth = window.clientWidth;
  state.clientHeight = window.clientHeight;
  state.colors = settings.frame;
  state.fonts = fonts;
  return state;
}

FrameFonts readFrameFonts(const ConfigStore& store) {
  return FrameFonts{readLargeFontSettings(store), readSmallFontSettings(store)};
}

void drawInputFrame(const Canvas& canvas, const KeyboardLayout& layout, const LiveSettings& settings,
                    const InputState& input, bool capsLockOn) {
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  CaptureWindow window;
  window.capsLockOn = capsLockOn;
  // No stop flag is passed, so the frame is drawn to its end and presented.
  composeFrame(canvas, drawing, captureFrameState(drawing, heldNow(input), input, settings, FrameFonts{}, window));
}

void drawInputFrame(const Canvas& canvas, const KeyboardLayout& layout, const ConfigStore& store,
                    const InputState& input, bool capsLockOn) {
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  CaptureWindow window;
  window.capsLockOn = capsLockOn;
  composeFrame(canvas, drawing,
               captureFrameState(drawing, heldNow(input), input, readLiveSettings(store), readFrameFonts(store),
                                 window));
}
