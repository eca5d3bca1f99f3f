// What the see-through background costs a frame drawn in software: the shipped us_intl.kb
// composed into memory pixels with it off (0) and on (1), the key colours as they come
// (nothing to move) and with the loose faces in the background colour (every face moved).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/frame.h"
#include "render/frame_capture.h"
#include "render/software_canvas.h"
#include "shipped_layout.h"

namespace {

bool oneLineCoverage(void*, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  for (int32_t x = 0; x < key.width; ++x) coverage[static_cast<size_t>(key.height / 2) * key.width + x] = 128;
  return true;
}

void SeeThroughSoftwareFrame(benchmark::State& state) {
  std::unique_ptr<KeyboardLayout> layout = shippedUsIntl(state);
  if (!layout) return;
  ConfigStore store;
  loadDefaultSettings(store);
  if (state.range(1)) setInt(store, L"looseR", 0), setInt(store, L"looseG", 0), setInt(store, L"looseB", 100);
  InputState input;
  for (int32_t code : {16, 65, 66}) addPressedCode(input, code);
  std::vector<uint32_t> bits(910 * 310);
  SoftwareCanvas software;
  software.pixels = PixelTarget{bits.data(), 910, 310, 910 * 4};
  software.rasterise = oneLineCoverage;
  const Canvas canvas = softwareCanvas(software);
  LiveSettings settings = readLiveSettings(store);
  settings.frame.seeThrough = state.range(0) != 0;
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  for (auto _ : state) {
    const FrameState frame = captureFrameState(drawing, heldNow(input), input, settings, {}, {false, 910, 310});
    composeFrame(canvas, drawing, frame);
    benchmark::DoNotOptimize(bits.data());
  }
}
BENCHMARK(SeeThroughSoftwareFrame)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
