// What a pad key paints beyond a face: a trigger's fill from the bottom, and a stick's
// circle with the dot where the stick is.
#pragma once
#include <cstdint>

#include "codes/pad_levels.h"
#include "layout/key_cover.h"
#include "render/canvas.h"

struct KeyDefinition;

// Where a trigger key's fill begins: the bottom edge moved up by the pulled share of the
// key, so a half pull fills the lower half.
float triggerFillTop(const KeyDefinition& key, uint8_t pull);

// The circle at the key's centre (stickCircleRadius) and the dot at the stick's position
// on it (stickDotShare of the radius), +y up, both in `color`.
void drawStickMarks(const Canvas& canvas, const KeyDefinition& key, const StickPosition& position, uint32_t color);
