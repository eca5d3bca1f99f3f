// Looks: named sets of the nine colour settings that the menu's "Look" submenu applies at
// once, stored exactly as the settings dialog stores each colour.
#pragma once
#include <cstddef>

#include "config/colors.h"

struct ConfigStore;

// The colour settings a look sets, as 0x00BBGGRR like the settings hold them.
struct LookColors {
  PackedColor background;
  PackedColor looseFace, heldFace;
  PackedColor looseLabel, heldLabel;
  PackedColor speedRest, speedFull;  // the speed indicator's "mouseSpeed1" and "mouseSpeed2"
  PackedColor looseOutline, heldOutline;
};

bool operator==(const LookColors& a, const LookColors& b);

enum class LookId { Classic, GreenScreen, Dark, Light };

struct LookPreset {
  LookId id;
  const wchar_t* name;  // as the menu shows it
  LookColors colors;
};

constexpr PackedColor rgbColor(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// In menu order. "Classic" holds the colours a new settings file starts with; "Green
// screen" has OBS's default chroma-key colour behind keys that all stay clear of that key.
extern const LookPreset lookPresets[];
extern const size_t lookPresetCount;

const LookPreset& lookPreset(LookId id);
LookColors readLookColors(const ConfigStore& store);
// Writes all nine colours, each as its three components.
void applyLook(ConfigStore& store, const LookColors& colors);
// The look whose colours are the store's, or null when none is.
const LookPreset* currentLook(const ConfigStore& store);
