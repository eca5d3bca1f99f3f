// Colours are stored as three integer settings, one per component (config/setting_keys.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/setting_keys.h"

struct ConfigStore;

// 0x00BBGGRR, the layout of the platform's COLORREF.
using PackedColor = uint32_t;

PackedColor getColor(const ConfigStore& store, const ColorSettingKeys& keys);
void setColor(ConfigStore& store, const ColorSettingKeys& keys, PackedColor color);
// "Background color: (0,0,100)": the components as stored, not reformatted.
std::wstring colorCaption(const ConfigStore& store, const ColorSettingKeys& keys, std::wstring_view label);
// 0xAARRGGBB with alpha 255, from the low 8 bits of each component: what the renderer draws.
uint32_t frameColor(const ConfigStore& store, const ColorSettingKeys& keys);
