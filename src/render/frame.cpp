#include "render/frame.h"

#include <array>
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

void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const ConfigStore& store,
                  const InputState& input, bool capsLockOn) {
  composeFrame(canvas, layout, readLiveSettings(store), input, capsLockOn);
}

void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const LiveSettings& live,
                  const InputState& input, bool capsLockOn) {
  const FrameSettings& settings = live.frame;
  canvas.beginFrame(canvas.target, settings.background);

  // One look-up table per frame instead of a walk of the held codes for every key.
  std::array<bool, highestInputCode + 1> held{};
  {
    const PressedCodes snapshot = snapshotPressedCodes(input);
    for (uint32_t i = 0; i < snapshot.count; ++i) {
      int32_t code = snapshot.codes[i];
      if (code >= 0 && code <= highestInputCode) held[static_cast<size_t>(code)] = true;
    }
  }
  const bool shiftDown = input.leftShiftDown || input.rightShiftDown;
  std::wstring counterText;

  for (const KeyDefinition& key : layout.keys) {
    if (key.keyCode == MouseSpeedIndicator) {
      drawMouseSpeedIndicator(canvas, key, live.indicator, mean(input.speedX), mean(input.speedY));
      continue;
    }
    const bool isHeld = key.keyCode <= highestInputCode && held[key.keyCode];
    const float right = key.x + key.width, bottom = key.y + key.height;
    fillRect(canvas, key.x, key.y, right, bottom, isHeld ? settings.heldFace : settings.looseFace);

    const std::wstring* text = useShiftedLabel(key.capsInvertsShift, shiftDown, capsLockOn) ? &key.shiftedLabel
                                                                                           : &key.label;
    if (isHeld && settings.scrollCounter && isWheelCode(key.keyCode)) {
      counterText = std::to_wstring(input.wheelCount[wheelDirection(key.keyCode)].load(std::memory_order_relaxed));
      text = &counterText;
    }
    drawLabel(canvas, *text, keyTextRect(key), key.useSmallFont, isHeld ? settings.heldLabel : settings.looseLabel);

    if (isHeld ? settings.outlineHeld : settings.outlineLoose)
      outlineRect(canvas, key.x, key.y, right, bottom, isHeld ? settings.heldOutline : settings.looseOutline);
  }
  canvas.present(canvas.target);
}
