// The looks the menu offers, and reading and applying the nine colours they set.
#include "config/look_presets.h"

#include "config/setting_keys.h"

namespace {

struct LookColorKeys {
  ColorSettingKeys keys;
  PackedColor LookColors::*member;
};

const LookColorKeys lookColorKeys[] = {
    {backgroundColorKeys, &LookColors::background},    {looseColorKeys, &LookColors::looseFace},
    {pressedColorKeys, &LookColors::heldFace},         {fontColorKeys, &LookColors::looseLabel},
    {pressedFontColorKeys, &LookColors::heldLabel},    {mouseSpeed1ColorKeys, &LookColors::speedRest},
    {mouseSpeed2ColorKeys, &LookColors::speedFull},    {outlineColorKeys, &LookColors::looseOutline},
    {outlinePressedColorKeys, &LookColors::heldOutline},
};

}  // namespace

// Columns: background, loose face, held face, loose label, held label, speed at rest, at
// full speed, loose outline, held outline.
const LookPreset lookPresets[] = {
    {LookId::Classic, L"Classic",
     {rgbColor(0, 0, 100), rgbColor(100, 100, 100), rgbColor(255, 255, 255), rgbColor(0, 0, 0), rgbColor(0, 0, 0),
      rgbColor(100, 100, 100), rgbColor(255, 255, 255), rgbColor(0, 255, 0), rgbColor(0, 255, 0)}},
    // Greys and a warm amber: far in hue from the green that OBS keys out.
    {LookId::GreenScreen, L"Green screen",
     {rgbColor(0, 255, 0), rgbColor(48, 48, 48), rgbColor(255, 255, 255), rgbColor(255, 255, 255), rgbColor(0, 0, 0),
      rgbColor(96, 96, 96), rgbColor(255, 176, 0), rgbColor(0, 0, 0), rgbColor(0, 0, 0)}},
    {LookId::Dark, L"Dark",
     {rgbColor(18, 18, 22), rgbColor(52, 54, 60), rgbColor(90, 170, 255), rgbColor(232, 232, 232), rgbColor(0, 0, 0),
      rgbColor(80, 80, 90), rgbColor(90, 170, 255), rgbColor(100, 100, 110), rgbColor(255, 255, 255)}},
    {LookId::Light, L"Light",
     {rgbColor(245, 245, 245), rgbColor(222, 222, 228), rgbColor(36, 86, 196), rgbColor(20, 20, 20),
      rgbColor(255, 255, 255), rgbColor(160, 160, 170), rgbColor(36, 86, 196), rgbColor(120, 120, 130),
      rgbColor(20, 20, 20)}},
};
const size_t lookPresetCount = sizeof(lookPresets) / sizeof(lookPresets[0]);

bool operator==(const LookColors& a, const LookColors& b) {
  for (const LookColorKeys& entry : lookColorKeys)
    if (a.*entry.member != b.*entry.member) return false;
  return true;
}

const LookPreset& lookPreset(LookId id) {
  for (const LookPreset& preset : lookPresets)
    if (preset.id == id) return preset;
  return lookPresets[0];
}

LookColors readLookColors(const ConfigStore& store) {
  LookColors colors{};
  for (const LookColorKeys& entry : lookColorKeys) colors.*entry.member = getColor(store, entry.keys);
  return colors;
}

void applyLook(ConfigStore& store, const LookColors& colors) {
  for (const LookColorKeys& entry : lookColorKeys) setColor(store, entry.keys, colors.*entry.member);
}

const LookPreset* currentLook(const ConfigStore& store) {
  const LookColors colors = readLookColors(store);
  for (const LookPreset& preset : lookPresets)
    if (preset.colors == colors) return &preset;
  return nullptr;
}
