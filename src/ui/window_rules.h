// The main window's size rules, kept free of Windows calls.
#pragma once
#include <cstdint>

struct KeyboardLayout;

struct OuterSize {
  int32_t width;
  int32_t height;
};

// The layout's canvas plus 10 pixels each way, the frame included.
OuterSize layoutOuterSize(const KeyboardLayout& layout);

// (width + 10) / (height + 10) as a 32-bit float; 0 (no rule) when the height gives no ratio.
float layoutAspectRatio(const KeyboardLayout& layout);

// The outer height that keeps the proportions for a proposed outer width, truncated.
int32_t heightForWidth(int32_t width, float aspectRatio);
