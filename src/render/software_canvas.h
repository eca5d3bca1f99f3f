// A Canvas that draws into memory pixels through the software rasteriser: shapes as Direct3D
// 9 draws them, labels as coverage masks (made once per text, font and size, and kept in a
// bounded cache) blended in the label colour.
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

struct SoftwareCanvas {
  PixelTarget pixels;  // not owned
  CoverageCache labels;
  RasteriseLabel rasterise = nullptr;
  void* rasteriseContext = nullptr;
  // Shows the finished pixels (null: nothing to do); called by present.
  void (*show)(void* context) = nullptr;
  void* showContext = nullptr;
  uint64_t frames = 0;  // frames presented
};

Canvas softwareCanvas(SoftwareCanvas& canvas);
