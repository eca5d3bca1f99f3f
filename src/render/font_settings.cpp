// The two label fonts' values read from the settings and held within what the font
// system copes with.
#include "render/font_settings.h"

#include "config/config_store.h"
#include "config/setting_keys.h"

namespace {

// Reads the name, width and height of either label font through one helper, which clamps each
// value as it comes in, so both public readers return settings within the limits. The store is
// only read, and the clamped values live in the returned copy.
bool isHighSurrogate(wchar_t unit) {
  unsigned u = static_cast<unsigned>(unit);
  return u >= 0xD800 && u <= 0xDBFF;
}

FontSettings readFontSettings(const ConfigStore& store, std::wstring_view nameKey, std::wstring_view widthKey,
                              std::wstring_view sizeKey) {
  FontSettings font;
  font.name = clampFontFaceName(getString(store, nameKey));
  font.width = clampFontMagnitude(getInt(store, widthKey));
  font.height = clampFontMagnitude(getInt(store, sizeKey));
  return font;
}

}  // namespace

std::wstring clampFontFaceName(std::wstring_view name) {
  if (name.size() <= maxFontFaceLength) return std::wstring(name);
  size_t length = maxFontFaceLength;
  // With 40 units and a high surrogate at index 30, the length drops to 30, since the pair's other
  // half at index 31 would be cut off.
  if (isHighSurrogate(name[length - 1])) --length;
  return std::wstring(name.substr(0, length));
}

int32_t clampFontMagnitude(int32_t value) {
  if (value > maxFontMagnitude) return maxFontMagnitude;
  // The negative side has its own limit, so a height of -700 becomes -500 and still means a
  // character height.
  if (value < -maxFontMagnitude) return -maxFontMagnitude;
  return value;
}

FontSettings readLargeFontSettings(const ConfigStore& store) {
  return readFontSettings(store, settingFontName, settingFontWidth, settingFontSize);
}

FontSettings readSmallFontSettings(const ConfigStore& store) {
  return readFontSettings(store, settingFontNameSmall, settingFontWidthSmall, settingFontSizeSmall);
}
