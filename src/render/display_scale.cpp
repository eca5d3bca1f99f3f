// Drawing at the monitor's scale: DPIs held to what a monitor can have, sizes and
// rectangles scaled and rounded, halves away from zero.
#include "render/display_scale.h"

#include <cmath>

#include "platform/int32_range.h"

namespace {

// Past this a monitor reports nonsense (Windows goes up to 500 % of 96).
constexpr int32_t highestDpi = 96 * 8;

int32_t roundHalfAway(double value) { return clampToInt32(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5)); }

}  // namespace

int32_t usableDpi(int32_t dpi) { return dpi > 0 && dpi <= highestDpi ? dpi : baseDpi; }

float dpiScale(int32_t dpi) { return static_cast<float>(usableDpi(dpi)) / static_cast<float>(baseDpi); }

int32_t scaleForDpi(int32_t value, int32_t dpi) {
  dpi = usableDpi(dpi);
  if (dpi == baseDpi) return value;
  return roundHalfAway(static_cast<double>(value) * dpi / baseDpi);
}

FontSettings fontSettingsForDpi(const FontSettings& font, int32_t dpi) {
  FontSettings scaled = font;
  scaled.height = scaleForDpi(font.height, dpi);
  scaled.width = scaleForDpi(font.width, dpi);
  return scaled;
}

void scaleVertexPositions(ScreenVertex* vertices, int count, float scale) {
  if (scale == 1.0f) return;
  for (int i = 0; i < count; ++i) {
    vertices[i].x *= scale;
    vertices[i].y *= scale;
  }
}

LabelRect scaleLabelRect(const LabelRect& rect, float scale) {
  if (scale == 1.0f) return rect;
  auto edge = [scale](int32_t value) { return roundHalfAway(static_cast<double>(value) * scale); };
  return {edge(rect.left), edge(rect.top), edge(rect.right), edge(rect.bottom)};
}
