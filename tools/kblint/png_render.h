// kblint render: one frame of a layout, drawn by the program's frame composition on the Cairo
// canvas (cairo_canvas.h), written as a PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ConfigStore;

struct RenderRequest {
  std::wstring layoutPath;
  std::string outputPath;
  std::vector<int32_t> held;  // codes drawn as held
  bool shift = false;         // a Shift key is held
  bool capsLock = false;      // Caps Lock is on
  double scale = 1.0;
};

// Cairo's image surfaces are limited to this many pixels on a side.
constexpr double maxPictureSide = 16384;

// Parses the layout with the program's parser and draws one frame of it; false with a
// reason when the layout does not parse or the picture cannot be written.
bool renderLayout(const RenderRequest& request, const ConfigStore& store, std::string& error);
