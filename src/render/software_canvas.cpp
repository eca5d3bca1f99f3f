// The software canvas: clear, shapes and labels straight into the pixel target, in the
// order frame composition asks for them.
#include "render/software_canvas.h"

#include <algorithm>

namespace {

SoftwareCanvas& self(void* target) { return *static_cast<SoftwareCanvas*>(target); }

void beginFrame(void* target, uint32_t clearColor) { clearPixels(self(target).pixels, clearColor); }

void drawVertices(void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                  int primitiveCount) {
  drawPrimitives(self(target).pixels, kind, vertices, vertexCount, primitiveCount);
}

// Labels are blended as they come: the frame hands them over only once the faces under
// them are drawn, so there is nothing to hold back for a flush.
void drawLabel(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont, uint32_t color) {
  SoftwareCanvas& c = self(target);
  if (text.empty() || !c.rasterise || !glyphRectDrawable(rect)) return;
  const GlyphKey key{text, smallFont, rect.right - rect.left, rect.bottom - rect.top};
  const CoverageMask* mask = cachedCoverage(c.labels, key, c.rasterise, c.rasteriseContext);
  if (!mask || mask->inkLeft >= mask->inkRight) return;
  const uint8_t* ink = mask->alpha.data() + static_cast<size_t>(mask->inkTop) * key.width + mask->inkLeft;
  blendCoverage(c.pixels, rect.left + mask->inkLeft, rect.top + mask->inkTop, ink, mask->inkRight - mask->inkLeft,
                mask->inkBottom - mask->inkTop, key.width, color);
}

// The rectangle of the mask's non-zero opacities.
void findInk(CoverageMask& mask, int32_t width, int32_t height) {
  mask.inkLeft = width, mask.inkTop = height, mask.inkRight = 0, mask.inkBottom = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = mask.alpha.data() + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (!row[x]) continue;
      mask.inkLeft = std::min(mask.inkLeft, x), mask.inkRight = std::max(mask.inkRight, x + 1);
      mask.inkTop = std::min(mask.inkTop, y), mask.inkBottom = y + 1;
    }
  }
  if (mask.inkLeft >= mask.inkRight) mask.inkLeft = mask.inkTop = mask.inkRight = mask.inkBottom = 0;
}

void present(void* target) {
  SoftwareCanvas& c = self(target);
  ++c.frames;
  if (c.show) c.show(c.showContext);
}

}  // namespace

const CoverageMask* cachedCoverage(CoverageCache& cache, const GlyphKey& key, RasteriseLabel rasterise,
                                   void* context) {
  auto found = cache.masks.find(key);
  if (found != cache.masks.end()) return &found->second;
  CoverageMask mask;
  if (!rasterise || !rasterise(context, key, mask.alpha)) return nullptr;
  if (mask.alpha.size() != static_cast<size_t>(key.width) * static_cast<size_t>(key.height)) return nullptr;
  findInk(mask, key.width, key.height);
  if (cache.masks.size() >= maxGlyphTextures) cache.masks.clear();
  ++cache.made;
  return &cache.masks.emplace(key, std::move(mask)).first->second;
}

Canvas softwareCanvas(SoftwareCanvas& canvas) {
  Canvas c;
  c.target = &canvas;
  c.beginFrame = beginFrame;
  c.drawVertices = drawVertices;
  c.drawLabel = drawLabel;
  c.present = present;
  return c;
}
