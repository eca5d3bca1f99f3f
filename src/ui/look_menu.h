// The menu's "Look", "Keep taps lit" and "Fade out" submenus: what each item sets and
// which item is ticked. The rows themselves are with the window's other rows.
#pragma once
#include <cstddef>
#include <cstdint>

struct ConfigStore;
struct OptionalSetting;

// Milliseconds the items offer, in menu order; "Off" first.
constexpr int32_t keepTapsChoices[] = {0, 100, 250};
constexpr int32_t fadeOutChoices[] = {0, 150, 300};
constexpr size_t tapChoiceCount = 3;

// Whether the look at `index` of lookPresets is the one the store's colours show.
bool lookIsCurrent(const ConfigStore& store, size_t index);
// Applies the look at `index` as the settings dialog would store its colours.
void chooseLook(ConfigStore& store, size_t index);

// Whether the setting (keepTapsLit or fadeOut) holds this many milliseconds; a value the
// menu does not offer ticks no item.
bool tapTimingIs(const ConfigStore& store, const OptionalSetting& row, int32_t ms);
void chooseTapTiming(ConfigStore& store, const OptionalSetting& row, int32_t ms);
