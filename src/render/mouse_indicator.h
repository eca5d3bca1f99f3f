// The mouse speed indicator drawn in place of a layout key with code MouseSpeedIndicator:
// a ring with a centre dot, and while the mouse moves a wedge toward the movement, a dot
// on the ring in that direction and a colour that shifts with the speed.
#pragma once
#include <cstdint>

#include "config/live_settings.h"
#include "render/canvas.h"

struct KeyDefinition;


// Speeds are the mean samples of the two axes in pixels per millisecond.
void drawMouseSpeedIndicator(const Canvas& canvas, const KeyDefinition& key, const MouseIndicatorSettings& settings,
                             double meanSpeedX, double meanSpeedY);

// The 16-sided ring, starting at its lowest point.
void drawCircleOutline(const Canvas& canvas, float centerX, float centerY, float radius, uint32_t color);
// The same 16-gon filled, as a fan of 16 triangles from the lowest rim point, each wound
// clockwise on screen.
void fillCircle(const Canvas& canvas, float centerX, float centerY, float radius, uint32_t color);
// A narrow triangle from the centre along `angle` (radians, screen y downwards), blending
// from `centerColor` to `edgeColor`.
void drawSpeedWedge(const Canvas& canvas, float angle, float centerX, float centerY, float length,
                    uint32_t centerColor, uint32_t edgeColor);
