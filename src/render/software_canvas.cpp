// The software canvas: the frame's calls recorded in order, then at present drawn into the
// pixel target, all of them or, where the pixels still hold an earlier frame, only inside
// the rectangle where the two frames' calls differ.
#include "render/software_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Records a frame as a list of calls and turns it into pixels at present. beginFrame empties the
// composing list, drawVertices and drawLabel append to it, and present breaks it into hashed
// items, compares them with the frames held from earlier presents and replays the list clipped to
// the areas that differ. It then swaps the list into held and gets an old one back, so each frame
// has to start with beginFrame. Label masks are made on demand and cached while drawing.
SoftwareCanvas& self(void* target) { return *static_cast<SoftwareCanvas*>(target); }

void beginFrame(void* target, uint32_t clearColor) {
  CanvasCalls& list = self(target).composing;
  list.clearColor = clearColor;
  list.calls.clear();
  list.vertices.clear();
}

void drawVertices(void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                  int primitiveCount) {
  if (!vertices || vertexCount <= 0 || primitiveCount <= 0) return;
  CanvasCalls& list = self(target).composing;
  CanvasCall call;
  call.kind = kind;
  // An index rather than a pointer, since the insert below may move the vector's storage.
  call.firstVertex = static_cast<int32_t>(list.vertices.size());
  call.vertexCount = vertexCount;
  call.primitiveCount = primitiveCount;
  list.vertices.insert(list.vertices.end(), vertices, vertices + vertexCount);
  list.calls.push_back(std::move(call));
}

void drawLabel(void* target, const std::wstring& text, const LabelRect& rect, bool smallFont, uint32_t color) {
  if (text.empty()) return;
  CanvasCall call;
  call.isLabel = true;
  call.text = text;
  call.rect = rect;
  call.smallFont = smallFont;
  call.color = color;
  self(target).composing.calls.push_back(std::move(call));
}

// Labels are blended as they come: the frame hands them over only once the faces under
// them are drawn.
void blendLabel(SoftwareCanvas& c, const PixelTarget& pixels, const CanvasCall& call) {
  const LabelRect& rect = call.rect;
  if (!c.rasterise || !glyphRectDrawable(rect)) return;
  // A label wholly outside the clip is dropped before the cache lookup, so redrawing a small area
  // makes no masks for labels elsewhere.
  if (rect.right <= pixels.clipLeft || rect.left >= pixels.clipRight || rect.bottom <= pixels.clipTop ||
      rect.top >= pixels.clipBottom)
    return;
  // The key holds the box's size but neither its place nor its colour, so a label that moves or
  // changes colour reuses its mask.
  const GlyphKey key{call.text, call.smallFont, rect.right - rect.left, rect.bottom - rect.top};
  const CoverageMask* mask = cachedCoverage(c.labels, key, c.rasterise, c.rasteriseContext);
  if (!mask || mask->inkLeft >= mask->inkRight) return;
  // Rows are key.width bytes apart. In a box 40 wide with ink from row 5, column 3, the first
  // inked byte is 5 * 40 + 3 = 203.
  const uint8_t* ink = mask->alpha.data() + static_cast<size_t>(mask->inkTop) * key.width + mask->inkLeft;
  blendCoverage(pixels, rect.left + mask->inkLeft, rect.top + mask->inkTop, ink, mask->inkRight - mask->inkLeft,
                mask->inkBottom - mask->inkTop, key.width, call.color);
}

// Replays the whole list for each area, in the order recorded, so overlapping shapes and labels
// stack there as they would in a full draw.
void drawList(SoftwareCanvas& c, const CanvasCalls& list, const PixelTarget& pixels) {
  clearPixels(pixels, list.clearColor);
  for (const CanvasCall& call : list.calls) {
    if (call.isLabel)
      blendLabel(c, pixels, call);
    else
      drawPrimitives(pixels, call.kind, list.vertices.data() + call.firstVertex, call.vertexCount,
                     call.primitiveCount);
  }
}

// The rectangle of pixels that vertices [first, first + count) can draw in: their extent and
// two pixels around it, since a line's pixel may lie beside its end point. Unbounded for a
// position that is not a number.
struct Extent {
  // Starts inside out, so the first point added sets all four sides, and an extent that got
  // nothing is still recognised by left > right.
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  bool endless = false;
};

void addVertices(Extent& e, const ScreenVertex* v, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    if (!std::isfinite(v[k].x) || !std::isfinite(v[k].y)) {
      e.endless = true;
      return;
    }
    e.left = std::min(e.left, static_cast<double>(v[k].x)), e.right = std::max(e.right, static_cast<double>(v[k].x));
    e.top = std::min(e.top, static_cast<double>(v[k].y)), e.bottom = std::max(e.bottom, static_cast<double>(v[k].y));
  }
}

void addRect(Extent& e, const LabelRect& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  // The rectangle's right and bottom are exclusive while an extent's are inclusive: columns 10 to
  // 20 are stored as 10 to 19.
  e.left = std::min(e.left, static_cast<double>(r.left)), e.right = std::max(e.right, r.right - 1.0);
  e.top = std::min(e.top, static_cast<double>(r.top)), e.bottom = std::max(e.bottom, r.bottom - 1.0);
}

// The vertices of primitive k of a call, in drawing order; false past its end.
bool primitiveAt(const CanvasCalls& list, const CanvasCall& call, int32_t k, ScreenVertex out[3], int& count) {
  const ScreenVertex* v = list.vertices.data() + call.firstVertex;
  int32_t first = k;
  count = 3;
  // Triangles of a list share no vertices, so number k starts at 3 * k. In both strips each
  // primitive starts one vertex after the last.
  if (call.kind == PrimitiveKind::TriangleList) first = 3 * k;
  if (call.kind == PrimitiveKind::LineStrip) count = 2;
  // Guards against a primitive count larger than the vertices allow: a triangle strip of 5
  // vertices yields k = 0, 1 and 2, and k = 3 would need a sixth.
  if (first + count > call.vertexCount) return false;
  for (int i = 0; i < count; ++i) out[i] = v[first + i];
  // Every second triangle of a strip winds the other way. Swapping the first two vertices gives
  // all of them one winding: k = 1 comes out as vertices 2, 1, 3.
  if (call.kind == PrimitiveKind::TriangleStrip && k % 2 == 1) std::swap(out[0], out[1]);
  return true;
}

// Word by word: a frame hashes every vertex it draws.
uint64_t hashWords(uint64_t hash, const uint32_t* words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Each word is mixed into the result of those before it, so the same words in another order
    // give a different hash in general.
    hash = (hash ^ words[i]) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
  }
  return hash;
}

uint64_t hashVertices(const ScreenVertex* v, int count) {
  static_assert(sizeof(ScreenVertex) == 5 * sizeof(uint32_t), "a vertex is five words");
  // Room for the largest primitive, three vertices of five words. The raw bits are hashed, which
  // agrees with the memcmp in sameCanvasItem. The count is the seed, so a line and a triangle
  // start apart.
  uint32_t words[15];
  std::memcpy(words, v, sizeof(ScreenVertex) * static_cast<size_t>(count));
  return hashWords(static_cast<uint64_t>(count), words, 5 * static_cast<size_t>(count));
}

// Covers the same fields as sameLabel. A drawn property left out of both would let a change go
// unseen and leave the old pixels standing.
uint64_t hashLabel(const CanvasCall& call) {
  uint64_t hash = 0x51ED270B27C7E4A5ull;
  for (wchar_t c : call.text) {
    const uint32_t word = static_cast<uint32_t>(c);
    hash = hashWords(hash, &word, 1);
  }
  const uint32_t words[6] = {static_cast<uint32_t>(call.rect.left), static_cast<uint32_t>(call.rect.top),
                             static_cast<uint32_t>(call.rect.right), static_cast<uint32_t>(call.rect.bottom),
                             call.color, call.smallFont ? 1u : 2u};
  return hashWords(hash, words, 6);
}

// What the calls draw, one item each, sorted by hash.
void makeItems(CanvasCalls& list) {
  std::vector<CanvasItem>& items = list.items;
  items.clear();
  for (size_t c = 0; c < list.calls.size(); ++c) {
    const CanvasCall& call = list.calls[c];
    const int32_t index = static_cast<int32_t>(c);
    if (call.isLabel) {
      items.push_back(CanvasItem{hashLabel(call), index, -1});
      continue;
    }
    ScreenVertex v[3];
    int count = 0;
    for (int32_t k = 0; k < call.primitiveCount && primitiveAt(list, call, k, v, count); ++k)
      items.push_back(CanvasItem{hashVertices(v, count), index, k});
  }
  // drawnDifference walks two such lists side by side and relies on this order. Items with equal
  // hashes come in no fixed order, so it pairs those by content.
  std::sort(items.begin(), items.end(), [](const CanvasItem& x, const CanvasItem& y) { return x.hash < y.hash; });
}

bool sameLabel(const CanvasCall& a, const CanvasCall& b);

bool sameCanvasItem(const CanvasCalls& a, const CanvasItem& x, const CanvasCalls& b, const CanvasItem& y) {
  const CanvasCall& cx = a.calls[static_cast<size_t>(x.call)];
  const CanvasCall& cy = b.calls[static_cast<size_t>(y.call)];
  if ((x.primitive < 0) != (y.primitive < 0)) return false;
  if (x.primitive < 0) return sameLabel(cx, cy);
  ScreenVertex vx[3], vy[3];
  int nx = 0, ny = 0;
  // The results can be ignored: makeItems creates items only for primitives that primitiveAt
  // accepted, and the calls have not changed since.
  primitiveAt(a, cx, x.primitive, vx, nx);
  primitiveAt(b, cy, y.primitive, vy, ny);
  return nx == ny && std::memcmp(vx, vy, sizeof(ScreenVertex) * static_cast<size_t>(nx)) == 0;
}

void addCanvasItem(Extent& e, const CanvasCalls& list, const CanvasItem& item) {
  const CanvasCall& call = list.calls[static_cast<size_t>(item.call)];
  if (item.primitive < 0) return addRect(e, call.rect);
  ScreenVertex v[3];
  int count = 0;
  if (primitiveAt(list, call, item.primitive, v, count)) addVertices(e, v, count);
}

bool sameLabel(const CanvasCall& a, const CanvasCall& b) {
  return a.text == b.text && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
         a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom && a.smallFont == b.smallFont &&
         a.color == b.color;
}

void present(void* target) {
  SoftwareCanvas& c = self(target);
  ++c.frames;
  const PixelTarget whole{c.pixels.bits, c.pixels.width, c.pixels.height, c.pixels.pitch};
  // Has to come before both comparisons below, which read the items and not the calls alone.
  makeItems(c.composing);
  const CanvasCalls& last = c.held[c.lastHeld];
  const bool lastFits = last.heldBy && last.width == whole.width && last.height == whole.height;
  // Compared with the frame presented last, whichever picture it went into. This is what changed
  // on show, and can differ from what has to be redrawn.
  c.changed = lastFits ? drawnDifference(last, c.composing, whole.width, whole.height)
                       : wholeArea(whole.width, whole.height);
  // The list that describes these very pixels is replaced if there is one, else the one not used
  // last. With two pictures in turn, a frame is thus compared with the one from two presents ago.
  int slot = 1 - c.lastHeld;
  for (int k = 0; k < 2; ++k)
    if (c.held[k].heldBy && c.held[k].heldBy == whole.bits) slot = k;
  CanvasCalls& before = c.held[slot];
  // The old pixels can be built on only if they are the same memory at the same size as when that
  // list was drawn.
  const bool kept = c.redrawOnlyChanges && whole.bits && before.heldBy == whole.bits &&
                    before.width == whole.width && before.height == whole.height;
  c.redrawn = kept ? drawnDifference(before, c.composing, whole.width, whole.height)
                   : wholeArea(whole.width, whole.height);
  for (int k = 0; whole.bits && k < c.redrawn.count; ++k) {
    const PixelBounds& area = c.redrawn.parts[k];
    PixelTarget part = whole;
    part.clipLeft = area.left, part.clipTop = area.top, part.clipRight = area.right, part.clipBottom = area.bottom;
    drawList(c, c.composing, part);
  }
  // Swapping keeps the vectors' storage in use from frame to frame. From here on, before names the
  // new frame, and composing holds an outdated one until beginFrame clears it.
  std::swap(before, c.composing);
  before.heldBy = whole.bits;
  before.width = whole.width, before.height = whole.height;
  c.lastHeld = slot;
  if (c.show) c.show(c.showContext);
}

// The rectangle of the mask's non-zero opacities.
void findInk(CoverageMask& mask, int32_t width, int32_t height) {
  // Starts inside out, so the first inked pixel sets every side.
  mask.inkLeft = width, mask.inkTop = height, mask.inkRight = 0, mask.inkBottom = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = mask.alpha.data() + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (!row[x]) continue;
      mask.inkLeft = std::min(mask.inkLeft, x), mask.inkRight = std::max(mask.inkRight, x + 1);
      // Rows are visited downwards, so the latest inked row is the lowest and needs no max.
      mask.inkTop = std::min(mask.inkTop, y), mask.inkBottom = y + 1;
    }
  }
  // A mask without ink gets an empty rectangle at zero, which blendLabel skips.
  if (mask.inkLeft >= mask.inkRight) mask.inkLeft = mask.inkTop = mask.inkRight = mask.inkBottom = 0;
}

}  // namespace

namespace {

// Rectangles that merely touch count as meeting: columns 0 to 10 and 10 to 20 are joined into one
// part.
bool meet(const PixelBounds& a, const PixelBounds& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

PixelBounds joined(const PixelBounds& a, const PixelBounds& b) {
  return PixelBounds{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

int64_t areaOf(const PixelBounds& b) { return int64_t(b.right - b.left) * (b.bottom - b.top); }

// The pixels an extent's shapes can draw in: two around it, since a line's pixel may lie
// beside its end point.
PixelBounds boundsOf(const Extent& e, int32_t width, int32_t height) {
  // Clamped before the cast, since converting a double beyond the int32_t range is undefined.
  const auto clampTo = [](double value, int32_t size) {
    return static_cast<int32_t>(std::clamp(value, 0.0, static_cast<double>(size)));
  };
  if (e.endless) return PixelBounds{0, 0, width, height};
  if (e.left > e.right) return PixelBounds{};
  // Right and bottom are exclusive, hence 3 and not 2. In a wide enough target, x from 10.5 to
  // 20.25 gives left 10 - 2 = 8 and right 21 + 3 = 24, so column 23 is the last.
  return PixelBounds{clampTo(std::floor(e.left) - 2, width), clampTo(std::floor(e.top) - 2, height),
                     clampTo(std::ceil(e.right) + 3, width), clampTo(std::ceil(e.bottom) + 3, height)};
}

}  // namespace

void addArea(PixelAreas& areas, PixelBounds bounds) {
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return;
  // Each pass either stores the rectangle and returns or takes one part out, so the loop ends.
  // Stored parts never meet each other.
  for (;;) {
    int met = -1;
    for (int k = 0; k < areas.count && met < 0; ++k)
      if (meet(areas.parts[k], bounds)) met = k;
    if (met < 0 && areas.count < PixelAreas::most) {
      areas.parts[areas.count++] = bounds;
      return;
    }
    if (met < 0) {
      int64_t least = INT64_MAX;
      for (int k = 0; k < areas.count; ++k) {
        // The cost of a join is the area it adds. A 10 x 10 part joined with another 10 x 10
        // rectangle 10 columns to its right covers 30 x 10, a growth of 200.
        const int64_t growth = areaOf(joined(areas.parts[k], bounds)) - areaOf(areas.parts[k]);
        if (growth < least) least = growth, met = k;
      }
    }
    // The part is taken out and joined in: the join may now meet others.
    bounds = joined(bounds, areas.parts[met]);
    // The last part fills the gap, so parts keep no particular order.
    areas.parts[met] = areas.parts[--areas.count];
  }
}

PixelAreas wholeArea(int32_t width, int32_t height) {
  PixelAreas areas;
  // Going through addArea leaves a target of zero width or height with no parts at all.
  addArea(areas, PixelBounds{0, 0, width, height});
  return areas;
}

// Frame composition keeps every two things that overlap in one order whatever it batches
// together, so a frame's pixels follow from what it draws, not from how it is grouped into
// calls: what only one of the two frames draws is where they can differ.
PixelAreas drawnDifference(const CanvasCalls& a, const CanvasCalls& b, int32_t width, int32_t height) {
  // The clear colour shows wherever nothing is drawn, and no item stands for it.
  if (a.clearColor != b.clearColor) return wholeArea(width, height);
  const std::vector<CanvasItem>& ia = a.items;
  const std::vector<CanvasItem>& ib = b.items;
  PixelAreas areas;
  const auto add = [&](const CanvasCalls& list, const CanvasItem& item) {
    Extent e;
    addCanvasItem(e, list, item);
    addArea(areas, boundsOf(e, width, height));
  };
  std::vector<bool> matched;
  size_t i = 0, j = 0;
  while (i < ia.size() || j < ib.size()) {
    // Both lists ascend by hash, so the smaller hash at the front cannot occur later in the other
    // list: that item belongs to one frame alone.
    if (j == ib.size() || (i < ia.size() && ia[i].hash < ib[j].hash)) {
      add(a, ia[i++]);
      continue;
    }
    if (i == ia.size() || ib[j].hash < ia[i].hash) {
      add(b, ib[j++]);
      continue;
    }
    // One hash on both sides: paired off one to one by content.
    size_t endA = i, endB = j;
    while (endA < ia.size() && ia[endA].hash == ia[i].hash) ++endA;
    while (endB < ib.size() && ib[endB].hash == ib[j].hash) ++endB;
    // Each item of b can be used up once. If a shape was drawn twice before and once now, one copy
    // stays unmatched and its area is added.
    matched.assign(endB - j, false);
    for (size_t x = i; x < endA; ++x) {
      bool found = false;
      for (size_t y = j; y < endB && !found; ++y)
        if (!matched[y - j] && sameCanvasItem(a, ia[x], b, ib[y])) matched[y - j] = found = true;
      if (!found) add(a, ia[x]);
    }
    for (size_t y = j; y < endB; ++y)
      if (!matched[y - j]) add(b, ib[y]);
    i = endA, j = endB;
  }
  return areas;
}

const CoverageMask* cachedCoverage(CoverageCache& cache, const GlyphKey& key, RasteriseLabel rasterise,
                                   void* context) {
  auto found = cache.masks.find(key);
  // Map entries stay in place as others are added, so the pointer holds until the cache is
  // cleared.
  if (found != cache.masks.end()) return &found->second;
  CoverageMask mask;
  // A failure is not stored, so the next draw of the label tries again.
  if (!rasterise || !rasterise(context, key, mask.alpha)) return nullptr;
  // findInk and blendLabel index the mask by the key's width and height, so a buffer of another
  // size must not get into the cache.
  if (mask.alpha.size() != static_cast<size_t>(key.width) * static_cast<size_t>(key.height)) return nullptr;
  findInk(mask, key.width, key.height);
  // Clearing ends the life of every mask handed out before. blendLabel is done with its mask
  // before it asks for the next.
  if (cache.masks.size() >= maxGlyphTextures) cache.masks.clear();
  ++cache.made;
  return &cache.masks.emplace(key, std::move(mask)).first->second;
}

Canvas softwareCanvas(SoftwareCanvas& canvas) {
  Canvas c;
  // A plain pointer: the SoftwareCanvas must stay where it is for as long as the returned Canvas
  // is used.
  c.target = &canvas;
  c.beginFrame = beginFrame;
  c.drawVertices = drawVertices;
  c.drawLabel = drawLabel;
  c.present = present;
  return c;
}

void forgetDrawnPictures(SoftwareCanvas& canvas) {
  // Without heldBy, present finds no earlier frame to compare with, so it draws the whole target
  // and also reports all of it as changed.
  for (CanvasCalls& list : canvas.held) list.heldBy = nullptr;
}
