// The Look, Keep taps lit and Fade out items' effects and ticks.
#include "ui/look_menu.h"

#include "config/look_presets.h"
#include "config/optional_settings.h"

bool lookIsCurrent(const ConfigStore& store, size_t index) {
  const LookPreset* current = currentLook(store);
  return index < lookPresetCount && current == &lookPresets[index];
}

void chooseLook(ConfigStore& store, size_t index) {
  if (index < lookPresetCount) applyLook(store, lookPresets[index].colors);
}

bool tapTimingIs(const ConfigStore& store, const OptionalSetting& row, int32_t ms) {
  return readOptionalInt(store, row) == ms;
}

void chooseTapTiming(ConfigStore& store, const OptionalSetting& row, int32_t ms) { writeOptionalInt(store, row, ms); }
