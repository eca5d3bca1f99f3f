// What a key covers on the canvas (key_cover.h).
#include "layout/key_cover.h"

#include <algorithm>
#include <cmath>

#include "codes/code_kinds.h"
#include "platform/int32_range.h"

KeyArea keyArea(const KeyDefinition& key) {
  const double height = paintsIndicator(key.keyCode) ? key.width : key.height;
  return KeyArea{key.x, key.y, static_cast<double>(key.x) + key.width, static_cast<double>(key.y) + height};
}

KeyLabelBox keyLabelBox(const KeyDefinition& key) {
  return KeyLabelBox{clampToInt32(key.x), clampToInt32(key.y), clampToInt32(key.x + key.width),
                     clampToInt32(key.y + key.height)};
}

float stickCircleRadius(float width, float height) {
  const float shorter = std::fabs(width) < std::fabs(height) ? std::fabs(width) : std::fabs(height);
  return shorter * 0.45f;
}

float stickMarksReach(const KeyDefinition& key) {
  return stickCircleRadius(key.width, key.height) * (1.0f + stickDotShare);
}

KeyCover keyPaintedCover(const KeyDefinition& key, bool withOutline) {
  if (paintsIndicator(key.keyCode)) {
    const float radius = std::fabs(key.width) * 0.5f, reach = radius * 1.2f + 2.0f;
    const float cx = key.x + key.width * 0.5f, cy = key.y + key.width * 0.5f;
    return KeyCover{cx - reach, cy - reach, cx + reach, cy + reach};
  }
  const KeyLabelBox text = keyLabelBox(key);
  const float l = std::min({key.x, key.x + key.width, static_cast<float>(text.left)});
  const float r = std::max({key.x, key.x + key.width, static_cast<float>(text.right)});
  const float t = std::min({key.y, key.y + key.height, static_cast<float>(text.top)});
  const float b = std::max({key.y, key.y + key.height, static_cast<float>(text.bottom)});
  const float grow = withOutline ? 1.0f : 0.0f;
  KeyCover box{l - grow, t - grow, r + grow, b + grow};
  if (codeKindOf(key.keyCode).paint == CodePaint::StickMarks) {
    const float reach = stickMarksReach(key), cx = key.x + key.width * 0.5f, cy = key.y + key.height * 0.5f;
    box = KeyCover{std::min(box.left, cx - reach), std::min(box.top, cy - reach), std::max(box.right, cx + reach),
                   std::max(box.bottom, cy + reach)};
  }
  return box;
}
