// Drawing the canvas's primitives into 32-bit pixels by the rules Direct3D 9 draws them:
// pixel centres on whole coordinates, the top-left fill rule, counter-clockwise triangles
// culled, colours blended between vertices, line strips without their last pixel, and
// coverage masks blended in one colour. Rectangles of one colour take a fill of their own.
#pragma once
#include <cstdint>

#include "render/canvas.h"

// Pixels as a 32-bit DIB holds them: 0xAARRGGBB per pixel, rows `pitch` bytes apart, top
// row first.
struct PixelTarget {
  uint32_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  // Nothing outside [clipLeft, clipRight) x [clipTop, clipBottom) is written (the default:
  // the whole target). Each pixel inside comes out as it would without the clip, so a
  // picture can be drawn again in part.
  int32_t clipLeft = 0, clipTop = 0, clipRight = INT32_MAX, clipBottom = INT32_MAX;
};

// Every pixel drawn holds this alpha, whatever the colour asked for: the target is opaque,
// as an X8R8G8B8 back buffer is.
constexpr uint32_t opaquePixel = 0xFF000000u;

// Every writable pixel (the clip's) in the colour.
void clearPixels(const PixelTarget& target, uint32_t color);

// Draws `primitiveCount` primitives of the kind from `vertices` (at least as many vertices
// as they read), unblended, as Direct3D 9 does with its default render states.
void drawPrimitives(const PixelTarget& target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                    int primitiveCount);

// One triangle by itself, without the rectangle fill: what the fill must equal.
void drawTriangle(const PixelTarget& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// A mask of `width` x `height` opacities (0 to 255, rows `maskPitch` bytes apart) blended
// in `color` with its top-left at (left, top), clipped to the target: each channel becomes
// (color x a + pixel x (255 - a)) / 255, rounded.
void blendCoverage(const PixelTarget& target, int32_t left, int32_t top, const uint8_t* mask, int32_t width,
                   int32_t height, int32_t maskPitch, uint32_t color);

// The whole of `from` over the whole of `to`, filtered as Direct3D's present filters a back
// buffer stretched over a client area of another size: each pixel samples `from` at its
// centre's place there, blending the four nearest pixels by their distance (steps of
// 1/256), edges repeated.
void stretchPixels(const PixelTarget& from, const PixelTarget& to);

// The smallest rectangle holding every pixel in which two targets of one size differ, in
// pixels, right and bottom exclusive: empty (left == right) when they are the same, the
// whole of `b` when their sizes differ. What a present must put on the screen of a frame
// after the previous one.
struct PixelBounds {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
PixelBounds changedBounds(const PixelTarget& a, const PixelTarget& b);
// The same, looking only inside `within`.
PixelBounds changedBounds(const PixelTarget& a, const PixelTarget& b, const PixelBounds& within);
