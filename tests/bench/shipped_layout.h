// What the frame benchmarks start from: the shipped us_intl.kb and the settings of a run
// without a settings file.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>

#include "config/config_store.h"
#include "layout/keyboard_layout.h"

// Null, with the run marked as skipped, when the layout is not there.
inline std::unique_ptr<KeyboardLayout> shippedUsIntl(benchmark::State& state) {
  std::unique_ptr<KeyboardLayout> layout = parseLayoutFile(KEYVISTA_LAYOUTS_DIR L"/us_intl.kb", true);
  if (!layout) state.SkipWithError("layouts/us_intl.kb not found");
  return layout;
}

inline void loadDefaultSettings(ConfigStore& store) { loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config"); }
