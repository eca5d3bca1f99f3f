#include "config/colors.h"

#include "config/config_store.h"

namespace {

std::wstring component(std::wstring_view base, wchar_t channel) {
  std::wstring key(base);
  key += channel;
  return key;
}

}  // namespace

PackedColor getColor(const ConfigStore& store, std::wstring_view base) {
  uint32_t red = static_cast<uint32_t>(getInt(store, component(base, L'R'))) & 0xFF;
  uint32_t green = static_cast<uint32_t>(getInt(store, component(base, L'G'))) & 0xFF;
  uint32_t blue = static_cast<uint32_t>(getInt(store, component(base, L'B'))) & 0xFF;
  return red | green << 8 | blue << 16;
}

void setColor(ConfigStore& store, std::wstring_view base, PackedColor color) {
  setInt(store, component(base, L'R'), static_cast<int32_t>(color & 0xFF));
  setInt(store, component(base, L'G'), static_cast<int32_t>((color >> 8) & 0xFF));
  setInt(store, component(base, L'B'), static_cast<int32_t>((color >> 16) & 0xFF));
}

std::wstring colorCaption(const ConfigStore& store, std::wstring_view base, std::wstring_view label) {
  std::wstring caption(label);
  caption += L'(';
  caption += getString(store, component(base, L'R'));
  caption += L',';
  caption += getString(store, component(base, L'G'));
  caption += L',';
  caption += getString(store, component(base, L'B'));
  caption += L')';
  return caption;
}

uint32_t frameColor(const ConfigStore& store, std::wstring_view base) {
  PackedColor c = getColor(store, base);
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
