// Badge sizes and places, and press counts shortened to fit their key.
#include "render/badges.h"

#include <algorithm>
#include <cmath>

#include "layout/keyboard_layout.h"

namespace {

int32_t fontSize(int32_t smallFontSize) {
  int32_t size = smallFontSize < 0 ? -smallFontSize : smallFontSize;
  if (size == 0) size = 20;
  return std::min(size, 500);
}

bool meets(const LabelRect& a, const LabelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A key's area as whole pixels, whichever way its size runs; a key with a NaN edge covers
// everything.
LabelRect keyArea(const KeyDefinition& key) {
  const float l = std::min(key.x, key.x + key.width), r = std::max(key.x, key.x + key.width);
  const float t = std::min(key.y, key.y + key.height), b = std::max(key.y, key.y + key.height);
  if (!(l == l && r == r && t == t && b == b)) return LabelRect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  auto clampEdge = [](float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  return LabelRect{clampEdge(std::floor(l)), clampEdge(std::floor(t)), clampEdge(std::ceil(r)), clampEdge(std::ceil(b))};
}

constexpr int32_t badgeAir = 2;  // between a badge and what it sits beside

}  // namespace

void badgeSize(Badge badge, int32_t smallFontSize, int32_t& width, int32_t& height) {
  const int32_t size = fontSize(smallFontSize);
  // Room for the words in the small font, a little air around them.
  width = badge == Badge::Paused ? size * 4 : size * 6;
  height = size * 13 / 10;
}

LabelRect placeBadge(const KeyboardLayout& layout, int32_t width, int32_t height, const std::vector<LabelRect>& taken) {
  std::vector<LabelRect> blocked;
  blocked.reserve(layout.keys.size() + taken.size());
  for (const KeyDefinition& key : layout.keys) blocked.push_back(keyArea(key));
  blocked.insert(blocked.end(), taken.begin(), taken.end());
  // A free place touches the area's edge or sits just past something, so those are the
  // only places worth trying.
  std::vector<int32_t> xs{badgeAir}, ys{badgeAir};
  for (const LabelRect& r : blocked) {
    xs.push_back(r.right + badgeAir);
    ys.push_back(r.bottom + badgeAir);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  for (int32_t y : ys) {
    if (y < badgeAir || y > layout.height - height - badgeAir) continue;
    for (int32_t x : xs) {
      if (x < badgeAir || x > layout.width - width - badgeAir) continue;
      // Air kept on every side, so the badge never touches a key.
      const LabelRect withAir{x - badgeAir, y - badgeAir, x + width + badgeAir, y + height + badgeAir};
      if (std::none_of(blocked.begin(), blocked.end(), [&](const LabelRect& r) { return meets(withAir, r); }))
        return LabelRect{x, y, x + width, y + height};
    }
  }
  // No room: the top-left corner, below whatever else is taken there.
  int32_t top = badgeAir;
  for (const LabelRect& r : taken)
    if (r.left < badgeAir + width && r.top <= top) top = std::max(top, r.bottom + badgeAir);
  return LabelRect{badgeAir, top, badgeAir + width, top + height};
}

double countTextWidth(const std::wstring& text, double emPx) {
  double ems = 0;
  for (wchar_t c : text) ems += c == L'.' ? 0.278 : c == L'k' ? 0.5 : c == L'M' ? 0.833 : c == L'G' ? 0.778 : 0.556;
  return ems * emPx;
}

std::wstring countText(uint32_t count, double roomPx, double emPx) {
  std::wstring whole = std::to_wstring(count);
  if (count < 1000 || countTextWidth(whole, emPx) <= roomPx) return whole;
  static const wchar_t units[] = {L'k', L'M', L'G'};
  uint64_t scale = 1000;
  for (wchar_t unit : units) {
    if (count < scale * 1000 || unit == L'G') {
      const uint64_t hundredths = static_cast<uint64_t>(count) * 100 / scale;  // 1234 for 12.34k
      std::wstring text = std::to_wstring(hundredths / 100);
      if (hundredths < 10000) text += L"." + std::to_wstring(hundredths / 10 % 10);
      if (hundredths < 1000) text += std::to_wstring(hundredths % 10);
      return text + unit;
    }
    scale *= 1000;
  }
  return whole;
}

double smallFontEmPx(int32_t smallFontSize) {
  const int32_t size = fontSize(smallFontSize);
  return smallFontSize < 0 ? size : size / 1.15;
}
