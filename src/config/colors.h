// Colours are stored as three integer settings: base + "R", base + "G", base + "B".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ConfigStore;

// 0x00BBGGRR, the layout of the platform's COLORREF.
using PackedColor = uint32_t;

PackedColor getColor(const ConfigStore& store, std::wstring_view base);
void setColor(ConfigStore& store, std::wstring_view base, PackedColor color);
// "Background color: (0,0,100)": the components as stored, not reformatted.
std::wstring colorCaption(const ConfigStore& store, std::wstring_view base, std::wstring_view label);
// 0xAARRGGBB with alpha 255, from the low 8 bits of each component: what the renderer draws.
uint32_t frameColor(const ConfigStore& store, std::wstring_view base);
