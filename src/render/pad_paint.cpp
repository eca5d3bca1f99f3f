// Pad keys' own painting; see pad_paint.h.
#include "render/pad_paint.h"

#include "layout/keyboard_layout.h"
#include "render/mouse_indicator.h"

// Screen y grows downward, so a share of 0 gives the bottom edge and 1 gives key.y.
float triggerFillTop(const KeyDefinition& key, uint8_t pull) {
  return key.y + key.height * (1.0f - triggerFill(pull));
}

// Subtracting position.y turns the stick's +y up into screen coordinates.
void drawStickMarks(const Canvas& canvas, const KeyDefinition& key, const StickPosition& position, uint32_t color) {
  const float radius = stickCircleRadius(key.width, key.height);
  const float centerX = key.x + key.width * 0.5f, centerY = key.y + key.height * 0.5f;
  drawCircleOutline(canvas, centerX, centerY, radius, color);
  fillCircle(canvas, centerX + position.x * radius, centerY - position.y * radius, radius * stickDotShare, color);
}
