// The cost of one frame drawn in software: the shipped us_intl.kb composed into memory pixels,
// with label masks from the cache (as after the first frame), at the picture's size and at a
// larger window's; and the faces alone through the rectangle fill and through the triangle
// rasteriser, which the fill stands in for.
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
#include "render/software_raster.h"
#include "shipped_layout.h"

namespace {

// A glyph-sized blot of partial and full coverage in the middle of the rectangle, like a
// one-character label.
bool blotCoverage(void*, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  for (int32_t y = key.height / 2 - 8; y < key.height / 2 + 8; ++y)
    for (int32_t x = key.width / 2 - 5; x < key.width / 2 + 5; ++x)
      if (x >= 0 && y >= 0 && x < key.width && y < key.height)
        coverage[static_cast<size_t>(y) * key.width + x] = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
  return true;
}

void SoftwareUsIntlFrame(benchmark::State& state) {
  std::unique_ptr<KeyboardLayout> layout = shippedUsIntl(state);
  if (!layout) return;
  ConfigStore store;
  loadDefaultSettings(store);
  setInt(store, L"outline", 1);
  InputState input;
  for (int32_t code : {16, 65, 66}) addPressedCode(input, code);
  const int32_t width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
  SoftwareCanvas software;
  software.pixels = PixelTarget{bits.data(), width, height, width * 4};
  software.rasterise = blotCoverage;
  const Canvas canvas = softwareCanvas(software);
  const LiveSettings settings = readLiveSettings(store);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  for (auto _ : state) {
    const FrameState frame = captureFrameState(drawing, heldNow(input), input, settings, {}, {false, width, height});
    composeFrame(canvas, drawing, frame);
    benchmark::DoNotOptimize(bits.data());
  }
  state.counters["keys"] = static_cast<double>(layout->keys.size());
  state.counters["masks"] = static_cast<double>(software.labels.made);
}
BENCHMARK(SoftwareUsIntlFrame)->Args({910, 310})->Args({1500, 500})->Unit(benchmark::kMicrosecond);

// Typing on us_intl.kb as the window's renderer draws it: two pictures swapped, each frame
// drawn only where it differs from the one its picture holds; a letter goes down, the next
// frame it comes up.
void SoftwareUsIntlTypingFrame(benchmark::State& state) {
  std::unique_ptr<KeyboardLayout> layout = shippedUsIntl(state);
  if (!layout) return;
  ConfigStore store;
  loadDefaultSettings(store);
  InputState input;
  std::vector<uint32_t> bits[2] = {std::vector<uint32_t>(910 * 310), std::vector<uint32_t>(910 * 310)};
  SoftwareCanvas software;
  software.rasterise = blotCoverage;
  software.redrawOnlyChanges = true;
  const Canvas canvas = softwareCanvas(software);
  const LiveSettings settings = readLiveSettings(store);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  int n = 0;
  for (auto _ : state) {
    const int32_t code = 'A' + (n / 2) % 26;
    if (n % 2 == 0)
      addPressedCode(input, code);
    else
      removePressedCode(input, code);
    software.pixels = PixelTarget{bits[n % 2].data(), 910, 310, 910 * 4};
    const FrameState frame = captureFrameState(drawing, heldNow(input), input, settings, {}, {false, 910, 310});
    composeFrame(canvas, drawing, frame);
    benchmark::DoNotOptimize(bits[n % 2].data());
    ++n;
  }
}
BENCHMARK(SoftwareUsIntlTypingFrame)->Unit(benchmark::kMicrosecond);

// 102 faces of 40 x 40 in rows, as one triangle list.
std::vector<ScreenVertex> keyFaces() {
  std::vector<ScreenVertex> v;
  for (int i = 0; i < 102; ++i) {
    const float l = 5.0f + (i % 17) * 52, t = 5.0f + (i / 17) * 50, r = l + 48, b = t + 45;
    const uint32_t c = 0xFF404040u + static_cast<uint32_t>(i);
    for (const ScreenVertex& s : {screenVertex(l, t, c), screenVertex(r, t, c), screenVertex(r, b, c),
                                  screenVertex(r, b, c), screenVertex(l, b, c), screenVertex(l, t, c)})
      v.push_back(s);
  }
  return v;
}

void SoftwareFacesFilled(benchmark::State& state) {
  std::vector<uint32_t> bits(910 * 310);
  const PixelTarget target{bits.data(), 910, 310, 910 * 4};
  const std::vector<ScreenVertex> faces = keyFaces();
  for (auto _ : state) {
    drawPrimitives(target, PrimitiveKind::TriangleList, faces.data(), static_cast<int>(faces.size()),
                   static_cast<int>(faces.size() / 3));
    benchmark::DoNotOptimize(bits.data());
  }
}
BENCHMARK(SoftwareFacesFilled)->Unit(benchmark::kMicrosecond);

void SoftwareFacesAsTriangles(benchmark::State& state) {
  std::vector<uint32_t> bits(910 * 310);
  const PixelTarget target{bits.data(), 910, 310, 910 * 4};
  const std::vector<ScreenVertex> faces = keyFaces();
  for (auto _ : state) {
    for (size_t i = 0; i + 3 <= faces.size(); i += 3) drawTriangle(target, faces[i], faces[i + 1], faces[i + 2]);
    benchmark::DoNotOptimize(bits.data());
  }
}
BENCHMARK(SoftwareFacesAsTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace
