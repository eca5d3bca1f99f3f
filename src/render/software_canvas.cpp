// The software canvas: clear, shapes and labels straight into the pixel target, in the
// order frame composition asks for them.
#include "render/software_canvas.h"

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
  const std::vector<uint8_t>* mask = cachedCoverage(c.labels, key, c.rasterise, c.rasteriseContext);
  if (!mask) return;
  blendCoverage(c.pixels, rect.left, rect.top, mask->data(), key.width, key.height, key.width, color);
}

void present(void* target) {
  SoftwareCanvas& c = self(target);
  ++c.frames;
  if (c.show) c.show(c.showContext);
}

}  // namespace

const std::vector<uint8_t>* cachedCoverage(CoverageCache& cache, const GlyphKey& key, RasteriseLabel rasterise,
                                           void* context) {
  auto found = cache.masks.find(key);
  if (found != cache.masks.end()) return &found->second;
  std::vector<uint8_t> mask;
  if (!rasterise || !rasterise(context, key, mask)) return nullptr;
  if (mask.size() != static_cast<size_t>(key.width) * static_cast<size_t>(key.height)) return nullptr;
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
