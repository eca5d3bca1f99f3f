// A Canvas that draws into memory pixels through the software rasteriser: shapes as Direct3D
// 9 draws them, labels as coverage masks (made once per text, font and size, and kept in a
// bounded cache) blended in the label colour. A frame is kept as its list of calls and
// drawn at present, into the part of the pixels that the calls change.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "render/canvas.h"
#include "render/glyph_text.h"
#include "render/software_raster.h"

// Makes a label's coverage: key.width x key.height opacities, rows key.width bytes long,
// the line laid out as the glyph path lays it out. False when it cannot.
using RasteriseLabel = bool (*)(void* context, const GlyphKey& key, std::vector<uint8_t>& coverage);

// Coverage by what it shows, at most maxGlyphTextures entries: past that it starts over,
// as the texture cache of the glyph path does.
// A label's coverage and the rectangle of it that holds any ink (right and bottom
// exclusive; empty for a blank text): most of a label's box is empty, and only the inked
// part is blended.
struct CoverageMask {
  std::vector<uint8_t> alpha;
  int32_t inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
};

struct CoverageCache {
  std::map<GlyphKey, CoverageMask> masks;
  uint64_t made = 0;  // masks rasterised since the start
};

// The cached mask for the key, made now if it is not there; null when it cannot be made.
const CoverageMask* cachedCoverage(CoverageCache& cache, const GlyphKey& key, RasteriseLabel rasterise,
                                   void* context);

// One frame as it was asked for: the clear colour and every shape and label in order. Two
// frames with the same calls draw the same pixels, so comparing them finds what changed.
struct CanvasCall {
  bool isLabel = false;
  PrimitiveKind kind = PrimitiveKind::TriangleList;
  int32_t firstVertex = 0, vertexCount = 0, primitiveCount = 0;  // into CanvasCalls::vertices
  std::wstring text;
  LabelRect rect{0, 0, 0, 0};
  bool smallFont = false;
  uint32_t color = 0;
};

// One thing a frame draws: primitive `primitive` of a call (a triangle or a line segment), or
// the call's label (-1), with a hash of what it draws.
struct CanvasItem {
  uint64_t hash;
  int32_t call;
  int32_t primitive;
};

struct CanvasCalls {
  uint32_t clearColor = 0;
  std::vector<CanvasCall> calls;
  std::vector<ScreenVertex> vertices;
  std::vector<CanvasItem> items;  // everything the calls draw, by hash; made at present
  // The pixels that hold this frame (null: none); they are kept as drawn until the next
  // frame is drawn into them.
  const uint32_t* heldBy = nullptr;
  int32_t width = 0, height = 0;
};

// A few rectangles of pixels, apart from each other: a press and a release far apart on the
// keyboard are two small rectangles rather than one that spans the rows between.
struct PixelAreas {
  static constexpr int most = 4;
  PixelBounds parts[most];
  int count = 0;
};
// Adds the rectangle, joined with every part it meets; past `most` parts, with the one that
// grows the least by it.
void addArea(PixelAreas& areas, PixelBounds bounds);
PixelAreas wholeArea(int32_t width, int32_t height);

// The pixels that drawing `b` where `a` was drawn can change (the whole target when their
// clear colours differ, none when they draw the same), within a target of width x height;
// both lists' items made.
PixelAreas drawnDifference(const CanvasCalls& a, const CanvasCalls& b, int32_t width, int32_t height);

struct SoftwareCanvas {
  PixelTarget pixels;  // not owned
  CoverageCache labels;
  RasteriseLabel rasterise = nullptr;
  void* rasteriseContext = nullptr;
  // Shows the finished pixels (null: nothing to do); called by present.
  void (*show)(void* context) = nullptr;
  void* showContext = nullptr;
  uint64_t frames = 0;  // frames presented
  // Set by a renderer that leaves its pictures as drawn between frames: a frame then draws
  // only where it differs from the one its pixels hold. Off, every frame draws all of it.
  bool redrawOnlyChanges = false;
  CanvasCalls composing;  // the frame being asked for, drawn at present
  CanvasCalls held[2];    // the last frames drawn, one for each picture a renderer swaps
  int lastHeld = 0;
  PixelAreas redrawn;  // what the last present drew
  PixelAreas changed;  // where the last frame presented can differ from the one before it
};

Canvas softwareCanvas(SoftwareCanvas& canvas);
// The pictures no longer hold what was drawn into them (made again, or written elsewhere):
// the next frame into each is drawn whole.
void forgetDrawnPictures(SoftwareCanvas& canvas);
