// The narrow drawing interface that frame composition and the mouse indicator draw through.
// The Direct3D renderer implements it for the window; tests record what is drawn.
#pragma once
#include <cstdint>
#include <string>

// Screen-space vertex: pixel position, z and rhw always 1, ARGB colour blended between vertices.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
};

constexpr ScreenVertex screenVertex(float x, float y, uint32_t color) { return ScreenVertex{x, y, 1.0f, 1.0f, color}; }

enum class PrimitiveKind { TriangleStrip, TriangleList, LineStrip };

struct LabelRect {
  int32_t left, top, right, bottom;
};

// A record of entry points and the target they draw on; no class hierarchy needed.
struct Canvas {
  void* target = nullptr;
  // Clears to the colour (ARGB) and begins the scene.
  void (*beginFrame)(void* target, uint32_t clearColor) = nullptr;
  // Draws `primitiveCount` primitives from the start of the list, which may be long: frame
  // composition hands over the faces of many keys as one triangle list.
  void (*drawVertices)(void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                       int primitiveCount) = nullptr;
  // One line of text centred in the rectangle, with the small or the large font. A canvas
  // may hold labels back until flushLabels or present.
  void (*drawLabel)(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont,
                    uint32_t color) = nullptr;
  // Ends the scene and shows the frame.
  void (*present)(void* target) = nullptr;
  // Optional (null: nothing to do): draws the labels held back so far, before anything
  // drawn later can cover them.
  void (*flushLabels)(void* target) = nullptr;
  // Optional (null: nothing to do): ends a scene that will not be shown, when a frame is
  // given up half-way because the program is ending.
  void (*abandonFrame)(void* target) = nullptr;
};

// Room in the renderer's one vertex buffer, for one shape at a time: the largest, the filled
// disc, uses 48 (fillCircle, mouse_indicator.h), and the buffer has kept its first size of
// three more. A longer list is a batch of many shapes, drawn straight from memory.
constexpr int maxShapeVertices = 51;
