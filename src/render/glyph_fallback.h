// The fonts a label's character is drawn from when the chosen font has no glyph for it,
// tried in this order: fonts that come with Windows (Segoe UI Symbol from Windows 7 on,
// Segoe UI from Vista on, Lucida Sans Unicode on every version).
#pragma once
#include <cstddef>
#include <iterator>

constexpr const wchar_t* glyphFallbackFonts[] = {L"Segoe UI Symbol", L"Segoe UI", L"Lucida Sans Unicode"};
constexpr size_t glyphFallbackCount = std::size(glyphFallbackFonts);
