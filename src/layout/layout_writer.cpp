// The canonical writing of a layout file (layout_writer.h).
#include "layout/layout_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text_encoding.h"

std::string layoutCoordinate(float value) {
  if (std::isinf(value)) return value > 0 ? "1e39" : "-1e39";
  if (value == 0) return "0";
  char text[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  std::string out = text;
  const size_t e = out.find('e');
  if (e != std::string::npos) {
    const int exponent = std::atoi(out.c_str() + e + 1);
    if (exponent >= -6 && exponent < 12) {
      const int digits = static_cast<int>(out.substr(0, e).size()) - (out[0] == '-') - (out.find('.') < e);
      std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
      out = text;
    }
  }
  return out;
}

std::string canonicalLayoutText(const KeyboardLayout& layout, const std::vector<LabelTokens>& labels) {
  const std::string values[layoutHeaderEntryCount] = {
      std::to_string(layout.width), std::to_string(layout.height), std::to_string(layout.keys.size()),
      std::to_string(layout.KBVersion), narrowLatin1(layout.category)};
  std::string out;
  for (int i = 0; i < layoutHeaderEntryCount; ++i) out += std::string(layoutHeaderNames[i]) + " " + values[i] + "\r\n";
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    const KeyDefinition& k = layout.keys[i];
    const LabelTokens& t = labels[i];
    out += "key " + std::to_string(k.keyCode) + " " + layoutCoordinate(k.x) + " " + layoutCoordinate(k.y) + " " +
           layoutCoordinate(k.width) + " " + layoutCoordinate(k.height) + " " + t.label + " " + t.shiftedLabel + " " +
           (k.capsInvertsShift ? "1" : "0") + " " + (k.useSmallFont ? "1" : "0") + "\r\n";
  }
  return out;
}
