// The mouse speed indicator's shapes: the ring, the centre dot, the speed wedge and the dot
// at its tip, in colours blended by speed.
#include "render/mouse_indicator.h"

#include <algorithm>
#include <cmath>

#include "layout/keyboard_layout.h"

namespace {

constexpr int rimPoints = 16;
constexpr float rimStep = 0.39269876f;         // pi / 8
constexpr float wedgeHalfAngle = 0.314159f;    // pi / 10
constexpr double offsetScale = 0.5;
constexpr double fullSpeedFactor = 0.25;
constexpr double shortestWedge = 0.01;

uint32_t argb(uint32_t red, uint32_t green, uint32_t blue) {
  return 0xFF000000u | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

// Channels outside 0 to 255 are blended as they are; only the result keeps its low 8 bits.
uint32_t blendChannel(int32_t rest, int32_t fullSpeed, double factor) {
  double value = fullSpeed * factor + rest * (1.0 - factor);
  return static_cast<uint32_t>(static_cast<int64_t>(value)) & 0xFF;
}

ScreenVertex rimPoint(float centerX, float centerY, float radius, int index, uint32_t color) {
  float angle = static_cast<float>(index % rimPoints) * rimStep;
  return screenVertex(centerX + radius * std::sin(angle), centerY + radius * std::cos(angle), color);
}

}  // namespace

void drawCircleOutline(const Canvas& canvas, float centerX, float centerY, float radius, uint32_t color) {
  ScreenVertex v[rimPoints + 1];
  for (int i = 0; i <= rimPoints; ++i) v[i] = rimPoint(centerX, centerY, radius, i, color);
  canvas.drawVertices(canvas.target, PrimitiveKind::LineStrip, v, rimPoints + 1, rimPoints);
}

void fillCircle(const Canvas& canvas, float centerX, float centerY, float radius, uint32_t color) {
  ScreenVertex rim[rimPoints];
  for (int m = 0; m < rimPoints; ++m) rim[m] = rimPoint(centerX, centerY, radius, m, color);
  // The rim runs counter-clockwise on screen, the winding Direct3D culls by default; each
  // fan triangle takes its two rim points the other way round, so the disc shows on a
  // device whose render states were never changed. The last two triangles have no area;
  // the list keeps its fixed length.
  ScreenVertex v[rimPoints * 3];
  for (int k = 0; k < rimPoints; ++k) {
    v[3 * k] = rim[0];
    v[3 * k + 1] = rim[(k + 2) % rimPoints];
    v[3 * k + 2] = rim[(k + 1) % rimPoints];
  }
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleList, v, rimPoints * 3, rimPoints);
}

void drawSpeedWedge(const Canvas& canvas, float angle, float centerX, float centerY, float length,
                    uint32_t centerColor, uint32_t edgeColor) {
  const float firstEdge = angle - wedgeHalfAngle, secondEdge = angle + wedgeHalfAngle;
  const ScreenVertex v[3] = {
      screenVertex(centerX, centerY, centerColor),
      screenVertex(centerX + length * std::cos(firstEdge), centerY + length * std::sin(firstEdge), edgeColor),
      screenVertex(centerX + length * std::cos(secondEdge), centerY + length * std::sin(secondEdge), edgeColor)};
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleStrip, v, 3, 1);
}

void drawMouseSpeedIndicator(const Canvas& canvas, const KeyDefinition& key, const MouseIndicatorSettings& settings,
                             double meanSpeedX, double meanSpeedY) {
  // The circle sits in the top-left square of the key; the height plays no part.
  const float radius = key.width * 0.5f;
  const float centerX = key.x + radius, centerY = key.y + radius;
  const double dx = meanSpeedX * radius * offsetScale, dy = meanSpeedY * radius * offsetScale;
  const double factor = std::min(1.0, fullSpeedFactor * std::sqrt(meanSpeedX * meanSpeedX + meanSpeedY * meanSpeedY));

  const int32_t* rest = settings.restChannels;
  const int32_t* full = settings.fullSpeedChannels;
  const uint32_t ringColor = argb(static_cast<uint32_t>(rest[0]), static_cast<uint32_t>(rest[1]),
                                  static_cast<uint32_t>(rest[2]));
  const uint32_t speedColor = argb(blendChannel(rest[0], full[0], factor), blendChannel(rest[1], full[1], factor),
                                   blendChannel(rest[2], full[2], factor));

  double length = std::sqrt(dx * dx + dy * dy) * settings.sensitivity / 100.0;
  if (length > radius) length = radius;

  drawCircleOutline(canvas, centerX, centerY, radius, ringColor);
  fillCircle(canvas, centerX, centerY, radius / 5, ringColor);
  if (!(length > shortestWedge)) return;

  // atan2 is the arc tangent of dy / dx turned by pi for a leftward dx, without the
  // infinite quotient of a vertical movement.
  const float angle = static_cast<float>(std::atan2(dy, dx));
  drawSpeedWedge(canvas, angle, centerX, centerY, static_cast<float>(length), ringColor, speedColor);
  fillCircle(canvas, centerX + radius * std::cos(angle), centerY + radius * std::sin(angle), radius / 5, speedColor);
}
