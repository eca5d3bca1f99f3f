// Colours as the settings hold them (three components) and as the frame draws them (ARGB).
#include "config/colors.h"

#include "config/config_store.h"

// Only the low byte of each component counts: 300 becomes 44, and a missing key, read as -1,
// becomes 255.
PackedColor getColor(const ConfigStore& store, const ColorSettingKeys& keys) {
  uint32_t red = static_cast<uint32_t>(getInt(store, keys.red)) & 0xFF;
  uint32_t green = static_cast<uint32_t>(getInt(store, keys.green)) & 0xFF;
  uint32_t blue = static_cast<uint32_t>(getInt(store, keys.blue)) & 0xFF;
  // Red 10, green 20 and blue 30 pack to 0x001E140A.
  return red | green << 8 | blue << 16;
}

// The top byte of the colour is ignored.
void setColor(ConfigStore& store, const ColorSettingKeys& keys, PackedColor color) {
  setInt(store, keys.red, static_cast<int32_t>(color & 0xFF));
  setInt(store, keys.green, static_cast<int32_t>((color >> 8) & 0xFF));
  setInt(store, keys.blue, static_cast<int32_t>((color >> 16) & 0xFF));
}

// Reads text rather than numbers, so an out-of-range 300 shows as 300, and a missing key leaves
// its place empty.
std::wstring colorCaption(const ConfigStore& store, const ColorSettingKeys& keys, std::wstring_view label) {
  std::wstring caption(label);
  caption += L'(';
  caption += getString(store, keys.red);
  caption += L',';
  caption += getString(store, keys.green);
  caption += L',';
  caption += getString(store, keys.blue);
  caption += L')';
  return caption;
}

uint32_t frameColor(const ConfigStore& store, const ColorSettingKeys& keys) {
  PackedColor c = getColor(store, keys);
  // Red and blue trade places while green stays: 0x001E140A becomes 0xFF0A141E.
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
