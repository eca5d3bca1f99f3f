// The frame's badges ("Paused", "No controller") and the per-key press counts: their look,
// where they go so that they cover no label, and how a count too wide for its key is
// shortened.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

struct KeyboardLayout;

// A badge's own look, unlike any key's: a near-black plate with an amber edge and amber
// text. Far in hue from the green that a chroma key removes, and from the default blue.
constexpr uint32_t badgeFaceColor = 0xFF202020;
constexpr uint32_t badgeTextColor = 0xFFFFB000;
constexpr uint32_t badgeEdgeColor = 0xFFFFB000;

constexpr const wchar_t* pausedLabel = L"Paused";
constexpr const wchar_t* noControllerLabel = L"No controller";

enum class Badge { Paused, NoController };

// The badge's width and height for the small font size (as stored; 0 reads as 20).
void badgeSize(Badge badge, int32_t smallFontSize, int32_t& width, int32_t& height);

// Where a badge of this size goes: the first place, reading from the top left, inside the
// layout's area that meets no key and none of `taken`; when there is none, the top-left
// corner.
LabelRect placeBadge(const KeyboardLayout& layout, int32_t width, int32_t height, const std::vector<LabelRect>& taken);

// A press count as a key shows it: whole when it fits `roomPx`, else shortened to three
// significant digits and a unit ("12.3k", "123k", "1.23M"), rounded down, so a count is
// never drawn in a smaller font and never reads more than it is. Widths are those of a
// proportional font's digits (Arial's 0.556 em) at `emPx`.
std::wstring countText(uint32_t count, double roomPx, double emPx);
// The small font's em in pixels: a positive "fontSizeSmall" is the cell height (about
// 1.15 em), a negative one the em itself.
double smallFontEmPx(int32_t smallFontSize);
// The estimated width of a count's text.
double countTextWidth(const std::wstring& text, double emPx);
