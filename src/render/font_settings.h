// The values the two label fonts are made from, read from the settings and held within the
// limits the font system copes with. A stored value outside them stays in the file as it is.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ConfigStore;

struct FontSettings {
  std::wstring name;
  int32_t width = 0;   // 0: derived from the height
  int32_t height = 0;  // negative: character height rather than cell height
};

// A face name holds at most 31 characters (the system's LOGFONT limit, without its NUL).
constexpr size_t maxFontFaceLength = 31;
// Sizes and widths beyond this make the system build glyphs of gigabytes, or fail.
constexpr int32_t maxFontMagnitude = 500;

// The first 31 UTF-16 units of the name, one fewer when that would split a surrogate pair.
std::wstring clampFontFaceName(std::wstring_view name);
// The value with its magnitude held to maxFontMagnitude; 0 and the sign are kept.
int32_t clampFontMagnitude(int32_t value);

// The large font ("fontName", "fontWidth", "fontSize") or the small one ("fontNameSmall",
// "fontWidthSmall", "fontSizeSmall"), read in the order name, width, size and clamped.
FontSettings readLargeFontSettings(const ConfigStore& store);
FontSettings readSmallFontSettings(const ConfigStore& store);
