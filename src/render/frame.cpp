#include "render/frame.h"

#include <cmath>

#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/mouse_indicator.h"

namespace {

ScreenVertex vertex(float x, float y, uint32_t color) { return ScreenVertex{x, y, 1.0f, 1.0f, color}; }

// Truncation toward zero, kept inside the 32-bit range so a wild layout value cannot
// overflow the conversion.
int32_t truncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0f) return INT32_MIN;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

void fillRect(const Canvas& canvas, float left, float top, float right, float bottom, uint32_t color) {
  // Triangles 0 and 2 of the strip cover the rectangle.
  const ScreenVertex v[5] = {vertex(left, top, color), vertex(right, top, color), vertex(right, bottom, color),
                             vertex(left, bottom, color), vertex(left, top, color)};
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleStrip, v, 5, 3);
}

void outlineRect(const Canvas& canvas, float left, float top, float right, float bottom, uint32_t color) {
  const ScreenVertex v[5] = {vertex(left, top, color), vertex(left, bottom, color), vertex(right, bottom, color),
                             vertex(right, top, color), vertex(left, top, color)};
  canvas.drawVertices(canvas.target, PrimitiveKind::LineStrip, v, 5, 4);
}

void drawLabel(const Canvas& canvas, const std::wstring& text, const LabelRect& rect, bool smallFont,
               uint32_t color) {
  if (text.empty()) return;
  canvas.drawLabel(canvas.target, text, rect, smallFont, color);
}

bool useShiftedLabel(bool capsInvertsShift, bool shiftDown, bool capsLockOn) {
  return capsInvertsShift ? shiftDown != capsLockOn : shiftDown;
}

LabelRect keyTextRect(const KeyDefinition& key) {
  return LabelRect{truncateToInt(key.x), truncateToInt(key.y), truncateToInt(key.x + key.width),
                   truncateToInt(key.y + key.height)};
}

LayoutDrawing prepareLayoutDrawing(const KeyboardLayout& layout) {
  LayoutDrawing drawing;
  drawing.layout = &layout;
  for (const KeyDefinition& key : layout.keys) {
    if (key.keyCode == MouseSpeedIndicator) drawing.hasIndicator = true;
    else if (key.keyCode <= highestInputCode) drawing.shownCodes.set(key.keyCode);
  }
  return drawing;
}

bool operator==(const FrameState& a, const FrameState& b) {
  for (int d = 0; d < wheelDirectionCount; ++d)
    if (a.wheelCount[d] != b.wheelCount[d]) return false;
  return a.held == b.held && a.shiftDown == b.shiftDown && a.capsLockOn == b.capsLockOn && a.speedX == b.speedX &&
         a.speedY == b.speedY && a.clientWidth == b.clientWidth && a.clientHeight == b.clientHeight &&
         a.colors == b.colors && a.indicator == b.indicator;
}

FrameState captureFrameState(const LayoutDrawing& drawing, const PressedCodes& held, const InputState& input,
                             const LiveSettings& settings, bool capsLockOn, int32_t clientWidth,
                             int32_t clientHeight) {
  FrameState state;
  for (uint32_t i = 0; i < held.count; ++i) {
    int32_t code = held.codes[i];
    if (code >= 0 && code <= highestInputCode && drawing.shownCodes.test(static_cast<size_t>(code)))
      state.held.set(static_cast<size_t>(code));
  }
  state.shiftDown = input.leftShiftDown || input.rightShiftDown;
  state.capsLockOn = capsLockOn;
  if (settings.frame.scrollCounter)
    for (int d = 0; d < wheelDirectionCount; ++d)
      if (state.held.test(static_cast<size_t>(WheelUp + d)))
        state.wheelCount[d] = input.wheelCount[d].load(std::memory_order_relaxed);
  if (drawing.hasIndicator) {
    state.speedX = mean(input.speedX);
    state.speedY = mean(input.speedY);
    state.indicator = settings.indicator;
  }
  state.clientWidth = clientWidth;
  state.clientHeight = clientHeight;
  state.colors = settings.frame;
  return state;
}

bool composeFrame(const Canvas& canvas, const LayoutDrawing& drawing, const FrameState& state,
                  const std::atomic<bool>* stop) {
  const FrameSettings& settings = state.colors;
  canvas.beginFrame(canvas.target, settings.background);
  std::wstring counterText;

  for (const KeyDefinition& key : drawing.layout->keys) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      if (canvas.abandonFrame) canvas.abandonFrame(canvas.target);
      return false;
    }
    if (key.keyCode == MouseSpeedIndicator) {
      drawMouseSpeedIndicator(canvas, key, state.indicator, state.speedX, state.speedY);
      continue;
    }
    const bool isHeld = key.keyCode <= highestInputCode && state.held.test(key.keyCode);
    const float right = key.x + key.width, bottom = key.y + key.height;
    fillRect(canvas, key.x, key.y, right, bottom, isHeld ? settings.heldFace : settings.looseFace);

    const std::wstring* text = useShiftedLabel(key.capsInvertsShift, state.shiftDown, state.capsLockOn)
                                   ? &key.shiftedLabel
                                   : &key.label;
    if (isHeld && settings.scrollCounter && isWheelCode(key.keyCode)) {
      counterText = std::to_wstring(state.wheelCount[wheelDirection(key.keyCode)]);
      text = &counterText;
    }
    drawLabel(canvas, *text, keyTextRect(key), key.useSmallFont, isHeld ? settings.heldLabel : settings.looseLabel);

    if (isHeld ? settings.outlineHeld : settings.outlineLoose)
      outlineRect(canvas, key.x, key.y, right, bottom, isHeld ? settings.heldOutline : settings.looseOutline);
  }
  canvas.present(canvas.target);
  return true;
}

void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const LiveSettings& settings,
                  const InputState& input, bool capsLockOn) {
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  composeFrame(canvas, drawing,
               captureFrameState(drawing, snapshotPressedCodes(input), input, settings, capsLockOn, 0, 0));
}

void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const ConfigStore& store,
                  const InputState& input, bool capsLockOn) {
  composeFrame(canvas, layout, readLiveSettings(store), input, capsLockOn);
}
