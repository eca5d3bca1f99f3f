// Direct3D 9's rasterisation rules in plain loops: triangles as edge functions on a grid of
// 1/256 pixel, lines by the diamond each pixel centre sits in, masks blended per channel.
#include "render/software_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int subpixelBits = 8;  // vertex positions snap to 1/256 pixel, as the rasteriser of Mesa does
constexpr int64_t subpixel = int64_t(1) << subpixelBits;
// Positions are held within ±2^21 pixels, so every edge product fits in 64 bits; nothing of
// a window lies that far out.
constexpr double guardBand = 2097152.0;

struct Fixed {
  int64_t x, y;
};

bool finite(const ScreenVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// std::llround's rounding (halves away from zero) without its call: MinGW's runtime takes
// a slow path for it, and every vertex of a frame is snapped. Exact here, since a float's
// value times 256 plus a half is a double without rounding.
int64_t nearestAwayFromZero(double value) {
  return value >= 0 ? static_cast<int64_t>(value + 0.5) : -static_cast<int64_t>(-value + 0.5);
}

Fixed snap(const ScreenVertex& v) {
  const double x = std::clamp(static_cast<double>(v.x), -guardBand, guardBand);
  const double y = std::clamp(static_cast<double>(v.y), -guardBand, guardBand);
  return Fixed{nearestAwayFromZero(x * subpixel), nearestAwayFromZero(y * subpixel)};
}

// Twice the signed area; above 0 for a triangle that runs clockwise on screen (y down),
// which is the winding Direct3D's default culling keeps.
int64_t winding(const Fixed& a, const Fixed& b, const Fixed& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Rounding toward minus / plus infinity.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

uint32_t* row(const PixelTarget& t, int32_t y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(t.bits) + static_cast<int64_t>(y) * t.pitch);
}

int channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// The pixels that may be written: the target's clip within the target, right and bottom
// exclusive.
struct Writable {
  int64_t left, top, right, bottom;
};

Writable writable(const PixelTarget& t) {
  return Writable{std::max<int64_t>(t.clipLeft, 0), std::max<int64_t>(t.clipTop, 0),
                  std::min<int64_t>(t.clipRight, t.width), std::min<int64_t>(t.clipBottom, t.height)};
}

// Pixels [left, right) x [top, bottom) in one colour, clipped to the target.
void fillPixels(const PixelTarget& t, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color) {
  const Writable w = writable(t);
  left = std::max(left, w.left), top = std::max(top, w.top);
  right = std::min(right, w.right), bottom = std::min(bottom, w.bottom);
  if (left >= right || top >= bottom) return;
  const uint32_t pixel = color | opaquePixel;
  for (int64_t y = top; y < bottom; ++y) std::fill(row(t, static_cast<int32_t>(y)) + left, row(t, static_cast<int32_t>(y)) + right, pixel);
}

// One edge a -> b as F(P) = (Py - ay)(bx - ax) - (Px - ax)(by - ay), above 0 inside a
// clockwise triangle. A pixel centre exactly on the edge counts for a top edge (level,
// running right) or a left edge (running up), as the top-left rule says.
struct Edge {
  int64_t stepX, stepY;  // change of F per pixel right / down
  int64_t atOrigin;      // F at pixel (0, 0)
  int64_t least;         // smallest F inside: 0 on a top or left edge, 1 otherwise
};

Edge makeEdge(const Fixed& a, const Fixed& b) {
  Edge e;
  e.stepX = -(b.y - a.y) * subpixel;
  e.stepY = (b.x - a.x) * subpixel;
  e.atOrigin = (0 - a.y) * (b.x - a.x) - (0 - a.x) * (b.y - a.y);
  const bool topOrLeft = (a.y == b.y && b.x > a.x) || b.y < a.y;
  e.least = topOrLeft ? 0 : 1;
  return e;
}

// Narrows [first, last] to the pixels of row y that lie inside the edge.
void clipSpan(const Edge& e, int64_t y, int64_t& first, int64_t& last) {
  const int64_t atRowStart = e.atOrigin + e.stepY * y;  // F at pixel (0, y)
  // Inside where atRowStart + stepX * x >= least.
  const int64_t need = e.least - atRowStart;
  if (e.stepX == 0) {
    if (need > 0) last = first - 1;
  } else if (e.stepX > 0) {
    first = std::max(first, ceilDiv(need, e.stepX));
  } else {
    last = std::min(last, floorDiv(-need, -e.stepX));
  }
}

void rasterTriangle(const PixelTarget& t, const ScreenVertex* v[3]) {
  if (!finite(*v[0]) || !finite(*v[1]) || !finite(*v[2])) return;
  const Fixed p[3] = {snap(*v[0]), snap(*v[1]), snap(*v[2])};
  const int64_t area = winding(p[0], p[1], p[2]);
  if (area <= 0) return;  // counter-clockwise (culled) or without area

  const int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  const int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  const Writable w = writable(t);
  const int64_t left = std::max(ceilDiv(minX, subpixel), w.left);
  const int64_t right = std::min(floorDiv(maxX, subpixel), w.right - 1);
  const int64_t top = std::max(ceilDiv(minY, subpixel), w.top);
  const int64_t bottom = std::min(floorDiv(maxY, subpixel), w.bottom - 1);
  if (left > right || top > bottom) return;

  // Edge k lies opposite vertex k, so F_k / area is vertex k's weight.
  const Edge edges[3] = {makeEdge(p[1], p[2]), makeEdge(p[2], p[0]), makeEdge(p[0], p[1])};
  const uint32_t c0 = v[0]->color, c1 = v[1]->color, c2 = v[2]->color;
  const bool oneColor = ((c0 ^ c1) & 0xFFFFFF) == 0 && ((c0 ^ c2) & 0xFFFFFF) == 0;
  const double inverseArea = 1.0 / static_cast<double>(area);

  for (int64_t y = top; y <= bottom; ++y) {
    int64_t first = left, last = right;
    for (const Edge& e : edges) clipSpan(e, y, first, last);
    if (first > last) continue;
    uint32_t* pixels = row(t, static_cast<int32_t>(y));
    if (oneColor) {
      std::fill(pixels + first, pixels + last + 1, c0 | opaquePixel);
      continue;
    }
    for (int64_t x = first; x <= last; ++x) {
      double w[3];
      for (int k = 0; k < 3; ++k)
        w[k] = static_cast<double>(edges[k].atOrigin + edges[k].stepX * x + edges[k].stepY * y) * inverseArea;
      uint32_t out = opaquePixel;
      for (int shift = 0; shift <= 16; shift += 8) {
        const double value = w[0] * channel(c0, shift) + w[1] * channel(c1, shift) + w[2] * channel(c2, shift);
        out |= static_cast<uint32_t>(std::clamp(static_cast<int>(value + 0.5), 0, 255)) << shift;
      }
      pixels[x] = out;
    }
  }
}

// Whether two triangles (in drawing order) are one rectangle of one colour, cut along a
// diagonal and both kept by culling; then `low` and `high` are its corners in fixed point.
bool formRectangle(const ScreenVertex* first[3], const ScreenVertex* second[3], Fixed& low, Fixed& high) {
  const uint32_t color = first[0]->color;
  for (int k = 0; k < 3; ++k)
    if (first[k]->color != color || second[k]->color != color || !finite(*first[k]) || !finite(*second[k]))
      return false;
  Fixed a[3], b[3];
  for (int k = 0; k < 3; ++k) a[k] = snap(*first[k]), b[k] = snap(*second[k]);
  low = high = a[0];
  for (const Fixed* set : {a, b})
    for (int k = 0; k < 3; ++k) {
      low.x = std::min(low.x, set[k].x), low.y = std::min(low.y, set[k].y);
      high.x = std::max(high.x, set[k].x), high.y = std::max(high.y, set[k].y);
    }
  if (low.x == high.x || low.y == high.y) return false;
  // Corner index: bit 0 right, bit 1 bottom; every vertex on a corner, three corners each.
  auto corners = [&](const Fixed* set) {
    int mask = 0;
    for (int k = 0; k < 3; ++k) {
      if ((set[k].x != low.x && set[k].x != high.x) || (set[k].y != low.y && set[k].y != high.y)) return -1;
      mask |= 1 << ((set[k].x == high.x ? 1 : 0) | (set[k].y == high.y ? 2 : 0));
    }
    return mask;
  };
  const int ca = corners(a), cb = corners(b);
  auto threeCorners = [](int mask) { return mask == 0x7 || mask == 0xB || mask == 0xD || mask == 0xE; };
  if (!threeCorners(ca) || !threeCorners(cb)) return false;
  // The corners each leaves out must be opposite: then the two meet along the diagonal.
  const int missingA = 0xF & ~ca, missingB = 0xF & ~cb;
  if ((missingA | missingB) != 0x9 && (missingA | missingB) != 0x6) return false;
  return winding(a[0], a[1], a[2]) > 0 && winding(b[0], b[1], b[2]) > 0;
}

// A pixel centre lies in [low, high) on both axes: exactly what the two triangles cover.
void fillRectangle(const PixelTarget& t, const Fixed& low, const Fixed& high, uint32_t color) {
  fillPixels(t, ceilDiv(low.x, subpixel), ceilDiv(low.y, subpixel), ceilDiv(high.x, subpixel),
             ceilDiv(high.y, subpixel), color);
}

bool insideDiamond(double x, double y, double centerX, double centerY) {
  return std::fabs(x - centerX) + std::fabs(y - centerY) < 0.5;
}

// The whole number nearest, halves to the lower one.
double nearestLower(double value) { return std::ceil(value - 0.5); }

void putPixel(const PixelTarget& t, int64_t x, int64_t y, uint32_t color) {
  const Writable w = writable(t);
  if (x < w.left || y < w.top || x >= w.right || y >= w.bottom) return;
  row(t, static_cast<int32_t>(y))[x] = color | opaquePixel;
}

uint32_t blendAlong(uint32_t from, uint32_t to, double f) {
  if (((from ^ to) & 0xFFFFFF) == 0) return from;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double value = channel(from, shift) + (channel(to, shift) - channel(from, shift)) * f;
    out |= static_cast<uint32_t>(std::clamp(static_cast<int>(value + 0.5), 0, 255)) << shift;
  }
  return out;
}

// One segment by the diamond-exit rule: a pixel is drawn where the segment leaves the
// diamond |x - i| + |y - j| < 1/2 around its centre, so the end point's pixel is not.
// Along the major axis each whole coordinate the segment crosses gives the pixel nearest
// the crossing; a start inside a diamond before the first crossing gives that pixel too.
void rasterSegment(const PixelTarget& t, const ScreenVertex& from, const ScreenVertex& to) {
  if (!finite(from) || !finite(to)) return;
  // End points on the same 1/256 grid as the triangles' corners, so a rim point that
  // float arithmetic puts a hair beside a pixel boundary counts as on it.
  const Fixed start = snap(from), end = snap(to);
  const double x0 = static_cast<double>(start.x) / subpixel, y0 = static_cast<double>(start.y) / subpixel;
  const double x1 = static_cast<double>(end.x) / subpixel, y1 = static_cast<double>(end.y) / subpixel;
  const double dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  // Major axis a, minor axis b.
  const double a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0, a1 = xMajor ? x1 : y1;
  const double da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  const double direction = da > 0 ? 1.0 : -1.0;
  // A row or column drawn right to left or upwards runs through its pixel centres exactly,
  // where the diamonds touch only at their corners, which Direct3D 9 leaves to the driver:
  // the Direct3D path under Wine then draws the pixels the segment drawn the other way
  // covers, so a rectangle's outline has no pixel at its lower right corner.
  if (db == 0 && direction < 0) return rasterSegment(t, to, from);
  auto plot = [&](double a, double b, double along) {
    const double px = xMajor ? a : b, py = xMajor ? b : a;
    if (insideDiamond(x1, y1, px, py)) return;
    putPixel(t, static_cast<int64_t>(px), static_cast<int64_t>(py), blendAlong(from.color, to.color, along));
  };
  // The whole coordinate just behind the start, where the start may sit in a diamond.
  const double behind = direction > 0 ? std::ceil(a0) - 1.0 : std::floor(a0) + 1.0;
  const double startB = nearestLower(b0);
  const double startPixelX = xMajor ? behind : startB, startPixelY = xMajor ? startB : behind;
  if (insideDiamond(x0, y0, startPixelX, startPixelY)) plot(behind, startB, 0.0);
  // A crossing exactly between two pixel centres touches both diamonds only at a corner,
  // which Direct3D 9 leaves to the driver. Here the pixels are those of the band one pixel
  // wide around the segment under the top-left rule, as the Direct3D path draws it under
  // Wine: a column's tie goes to the left pixel; a row's to the upper one, or the lower one
  // where the segment falls to the right; and at an end point exactly on such a corner only
  // the segment that goes on right of it (or below it) draws there.
  const double lowA = std::min(a0, a1);
  auto crossing = [&](double a, double along) {
    const double b = b0 + db * along;
    if (b - std::floor(b) != 0.5) return plot(a, nearestLower(b), along);
    if ((a == a0 || a == a1) && a != lowA) return;
    const bool fallsRight = xMajor && db * da > 0;
    plot(a, fallsRight ? b + 0.5 : b - 0.5, along);
  };
  // Every whole coordinate from the start to the end, both included, as far as it lies in
  // the writable part (a crossing outside it draws nothing there).
  int64_t first = static_cast<int64_t>(direction > 0 ? std::ceil(a0) : std::floor(a0));
  int64_t last = static_cast<int64_t>(direction > 0 ? std::floor(a1) : std::ceil(a1));
  const Writable w = writable(t);
  const int64_t lowest = xMajor ? w.left : w.top, highest = (xMajor ? w.right : w.bottom) - 1;
  if (direction > 0)
    first = std::max(first, lowest), last = std::min(last, highest);
  else
    first = std::min(first, highest), last = std::max(last, lowest);
  if ((direction > 0 ? first > last : first < last)) return;
  auto cross = [&](int64_t a) { crossing(static_cast<double>(a), (static_cast<double>(a) - a0) / da); };
  // A key's outline: a row or a column in one colour. Between its first and last crossing
  // no pixel is an end's or near the end's diamond, and all of them lie on one row or
  // column, so they are filled as one run.
  if (db == 0 && ((from.color ^ to.color) & 0xFFFFFF) == 0) {
    cross(first);
    if (first != last) cross(last);
    const int64_t low = std::min(first, last) + 1, high = std::max(first, last) - 1;
    const double b = b0 - std::floor(b0) == 0.5 ? b0 - 0.5 : nearestLower(b0);
    const int64_t across = static_cast<int64_t>(b);
    const uint32_t pixel = from.color | opaquePixel;
    if (low > high || across < (xMajor ? w.top : w.left) || across >= (xMajor ? w.bottom : w.right)) return;
    if (xMajor) {
      uint32_t* line = row(t, static_cast<int32_t>(across));
      std::fill(line + low, line + high + 1, pixel);
    } else {
      for (int64_t y = low; y <= high; ++y) row(t, static_cast<int32_t>(y))[across] = pixel;
    }
    return;
  }
  if (direction > 0)
    for (int64_t a = first; a <= last; ++a) cross(a);
  else
    for (int64_t a = first; a >= last; --a) cross(a);
}

}  // namespace

void clearPixels(const PixelTarget& target, uint32_t color) {
  fillPixels(target, 0, 0, target.width, target.height, color);
}

void drawTriangle(const PixelTarget& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  const ScreenVertex* v[3] = {&a, &b, &c};
  rasterTriangle(target, v);
}

void drawPrimitives(const PixelTarget& target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                    int primitiveCount) {
  if (!target.bits || !vertices || primitiveCount <= 0) return;
  const int64_t needed = kind == PrimitiveKind::TriangleList    ? int64_t(primitiveCount) * 3
                         : kind == PrimitiveKind::TriangleStrip ? int64_t(primitiveCount) + 2
                                                                : int64_t(primitiveCount) + 1;
  if (vertexCount < needed) return;
  if (kind == PrimitiveKind::LineStrip) {
    for (int k = 0; k < primitiveCount; ++k) rasterSegment(target, vertices[k], vertices[k + 1]);
    return;
  }
  // Triangle k in the winding Direct3D culls it by: a strip turns every second one around.
  auto triangle = [&](int k, const ScreenVertex* out[3]) {
    if (kind == PrimitiveKind::TriangleList) {
      out[0] = &vertices[3 * k], out[1] = &vertices[3 * k + 1], out[2] = &vertices[3 * k + 2];
    } else if (k % 2 == 0) {
      out[0] = &vertices[k], out[1] = &vertices[k + 1], out[2] = &vertices[k + 2];
    } else {
      out[0] = &vertices[k + 1], out[1] = &vertices[k], out[2] = &vertices[k + 2];
    }
  };
  for (int k = 0; k < primitiveCount; ++k) {
    const ScreenVertex* first[3];
    triangle(k, first);
    if (k + 1 < primitiveCount) {
      const ScreenVertex* second[3];
      triangle(k + 1, second);
      Fixed low, high;
      if (formRectangle(first, second, low, high)) {
        fillRectangle(target, low, high, first[0]->color);
        ++k;
        continue;
      }
    }
    rasterTriangle(target, first);
  }
}

void blendCoverage(const PixelTarget& target, int32_t left, int32_t top, const uint8_t* mask, int32_t width,
                   int32_t height, int32_t maskPitch, uint32_t color) {
  if (!target.bits || !mask || width <= 0 || height <= 0) return;
  const Writable w = writable(target);
  const int64_t firstX = std::max<int64_t>(0, w.left - left), firstY = std::max<int64_t>(0, w.top - top);
  const int64_t endX = std::min<int64_t>(width, w.right - left);
  const int64_t endY = std::min<int64_t>(height, w.bottom - top);
  const unsigned red = channel(color, 16), green = channel(color, 8), blue = channel(color, 0);
  for (int64_t my = firstY; my < endY; ++my) {
    const uint8_t* coverage = mask + my * maskPitch;
    uint32_t* pixels = row(target, static_cast<int32_t>(top + my)) + left;
    for (int64_t mx = firstX; mx < endX; ++mx) {
      // Most of a label's box is empty: eight empty pixels are passed over at once.
      uint64_t eight = 0;
      if (mx + 8 <= endX && (std::memcpy(&eight, coverage + mx, 8), eight == 0)) {
        mx += 7;
        continue;
      }
      const unsigned a = coverage[mx];
      if (a == 0) continue;
      const uint32_t under = pixels[mx];
      if (a == 255) {
        pixels[mx] = (color & 0xFFFFFF) | opaquePixel;
        continue;
      }
      const unsigned rest = 255 - a;
      const unsigned r = (red * a + ((under >> 16) & 0xFF) * rest + 127) / 255;
      const unsigned g = (green * a + ((under >> 8) & 0xFF) * rest + 127) / 255;
      const unsigned b = (blue * a + (under & 0xFF) * rest + 127) / 255;
      pixels[mx] = opaquePixel | r << 16 | g << 8 | b;
    }
  }
}

namespace {

// Where each target column or row samples the source: the first of two neighbours and the
// second's weight in 1/256.
struct Tap {
  int32_t first, second;
  uint32_t weight;
};

std::vector<Tap> taps(int32_t fromSize, int32_t toSize) {
  std::vector<Tap> out(static_cast<size_t>(toSize));
  const double step = static_cast<double>(fromSize) / toSize;
  for (int32_t i = 0; i < toSize; ++i) {
    // The place in 1/256 of a pixel, rounded; its whole part is the first neighbour.
    const int64_t fixed = std::llround(((i + 0.5) * step - 0.5) * 256.0);
    const int64_t left = floorDiv(fixed, 256);
    Tap& tap = out[static_cast<size_t>(i)];
    tap.first = static_cast<int32_t>(std::clamp<int64_t>(left, 0, fromSize - 1));
    tap.second = static_cast<int32_t>(std::clamp<int64_t>(left + 1, 0, fromSize - 1));
    tap.weight = static_cast<uint32_t>(fixed - left * 256);
  }
  return out;
}

uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t weight) {
  if (a == b || weight == 0) return a;
  uint32_t out = opaquePixel;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

void stretchPixels(const PixelTarget& from, const PixelTarget& to) {
  if (!from.bits || !to.bits || from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
  const std::vector<Tap> columns = taps(from.width, to.width), rows = taps(from.height, to.height);
  for (int32_t y = 0; y < to.height; ++y) {
    const Tap& r = rows[static_cast<size_t>(y)];
    const uint32_t* upper = row(from, r.first);
    const uint32_t* lower = row(from, r.second);
    uint32_t* out = row(to, y);
    for (int32_t x = 0; x < to.width; ++x) {
      const Tap& c = columns[static_cast<size_t>(x)];
      const uint32_t top = lerpPixel(upper[c.first], upper[c.second], c.weight);
      const uint32_t bottom = lerpPixel(lower[c.first], lower[c.second], c.weight);
      out[x] = lerpPixel(top, bottom, r.weight);
    }
  }
}

namespace {

// Eight pixels at a time without a branch between them, which the compiler turns into
// vector code; memcmp would be the runtime's, a byte at a time under Wine.
bool rowsDiffer(const uint32_t* a, const uint32_t* b, int32_t width) {
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint32_t differ = 0;
    for (int32_t k = 0; k < 8; ++k) differ |= a[x + k] ^ b[x + k];
    if (differ) return true;
  }
  for (; x < width; ++x)
    if (a[x] != b[x]) return true;
  return false;
}

}  // namespace

PixelBounds changedBounds(const PixelTarget& a, const PixelTarget& b) {
  return changedBounds(a, b, PixelBounds{0, 0, b.width, b.height});
}

PixelBounds changedBounds(const PixelTarget& a, const PixelTarget& b, const PixelBounds& within) {
  PixelBounds bounds;
  if (!a.bits || !b.bits || a.width != b.width || a.height != b.height) return PixelBounds{0, 0, b.width, b.height};
  const int32_t firstX = std::max(within.left, 0), endX = std::min(within.right, a.width);
  const int32_t firstY = std::max(within.top, 0), endY = std::min(within.bottom, a.height);
  bool any = false;
  for (int32_t y = firstY; y < endY && firstX < endX; ++y) {
    const uint32_t* pa = row(a, y);
    const uint32_t* pb = row(b, y);
    if (!rowsDiffer(pa + firstX, pb + firstX, endX - firstX)) continue;
    int32_t left = firstX, right = endX;
    while (pa[left] == pb[left]) ++left;
    while (pa[right - 1] == pb[right - 1]) --right;
    if (!any) bounds = PixelBounds{left, y, right, y + 1};
    bounds.left = std::min(bounds.left, left), bounds.right = std::max(bounds.right, right);
    bounds.bottom = y + 1;
    any = true;
  }
  return bounds;
}
