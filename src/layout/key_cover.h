// What a key covers on the canvas: its own area, which the checker and the editor judge
// (edges, overlaps, selection), and every pixel it can paint, by which the frame batches
// keys. The speed indicator's ring and a stick's dot are counted here, once.
#pragma once
#include <cstdint>

#include "layout/keyboard_layout.h"

// The key's own area with its edges as the file gives them: a negative width or height
// gives a right or bottom edge before the left or top one. In double, as the checker
// reports the edges.
struct KeyArea {
  double left, top, right, bottom;
};

// The key's rectangle; the speed indicator draws its ring in the square at its top left,
// whose side is the key's width, so that square is its area.
KeyArea keyArea(const KeyDefinition& key);

// The rectangle a key's label is centred in and clipped to: the key's edges, each
// truncated toward zero.
struct KeyLabelBox {
  int32_t left, top, right, bottom;
};
KeyLabelBox keyLabelBox(const KeyDefinition& key);

// A stick key's circle: its radius is 45 % of the key's shorter side. The dot that shows
// where the stick is has this share of the circle's radius, so at full deflection it
// reaches past the circle by as much.
constexpr float stickDotShare = 0.2f;
float stickCircleRadius(float width, float height);
// How far a stick key's marks may reach beyond its centre, each way.
float stickMarksReach(const KeyDefinition& key);

// Every pixel a key can paint, as a box open on every side. The face covers the pixels
// whose centres lie in [x, x + width); the label is clipped to its truncated rectangle,
// which can reach a pixel further. An outline paints one more pixel on the far edges, so
// with outlines the box grows by a pixel all round. The speed indicator paints its ring
// (the radius half its width) and the dot riding on it, with 2 px to spare; a stick's dot
// can reach a little past its key.
struct KeyCover {
  float left, top, right, bottom;
};
KeyCover keyPaintedCover(const KeyDefinition& key, bool withOutline);
