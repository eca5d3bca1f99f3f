// Keyvista's Canvas on Cairo, with FreeType fonts found through fontconfig: the frame the
// program draws, as a PNG, on a system without Windows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ConfigStore;
struct LayoutCheckOptions;

struct RenderRequest {
  std::wstring layoutPath;
  std::string outputPath;
  std::vector<int32_t> held;  // codes drawn as held
  bool shift = false;         // a Shift key is held
  bool capsLock = false;      // Caps Lock is on
  double scale = 1.0;
};

// Parses the layout with the program's parser and draws one frame of it; false with a
// reason when the layout does not parse or the picture cannot be written.
bool renderLayout(const RenderRequest& request, const ConfigStore& store, std::string& error);

// Lets the check measure labels with the two fonts of the settings.
void configureLabelMeasure(const ConfigStore& store, LayoutCheckOptions& options);
