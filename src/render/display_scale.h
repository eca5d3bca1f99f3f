// Drawing at the monitor's scale: s = DPI / 96. Key rectangles, the speed indicator and both
// font sizes are multiplied by s; at 96 DPI every value stays exactly as it is. Sizes in the
// settings file and the layouts keep their unscaled meaning.
#pragma once
#include <cstdint>

#include "render/canvas.h"
#include "render/font_settings.h"

constexpr int32_t baseDpi = 96;

// A DPI the system reported, or 96 for one no monitor has (0 from a failed call).
int32_t usableDpi(int32_t dpi);
// The drawing scale of a DPI, usableDpi first.
float dpiScale(int32_t dpi);
// value * dpi / 96 rounded to the nearest whole number, halves away from zero, so a
// negative font height (the character height) keeps its sign; held to 32 bits.
int32_t scaleForDpi(int32_t value, int32_t dpi);
// Both sizes scaled; the name, a width of 0 (derived from the height) and the signs kept.
FontSettings fontSettingsForDpi(const FontSettings& font, int32_t dpi);
// Layout pixels to the monitor's: each position scaled about the client area's corner, so every
// shape grows from there; colours and the rest as they are.
void scaleVertexPositions(ScreenVertex* vertices, int count, float scale);
// A label rectangle of layout pixels in back-buffer pixels: each edge scaled and rounded.
LabelRect scaleLabelRect(const LabelRect& rect, float scale);
