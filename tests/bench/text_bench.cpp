// The label of a hostile layout: 1 MB of "%0%", through replaceAll (one pass into a new
// buffer) and through the in-place version it replaced (moves the tail at each removal).
#include <benchmark/benchmark.h>

#include "config/text_ops.h"
#include "layout/keyboard_layout.h"
#include "../fuzz/reference_replace_all.h"

namespace {

std::wstring megabyteOfRemovals() {
  std::wstring text;
  for (int i = 0; i < 333333; ++i) text += L"%0%";
  return text;
}

void BM_ReplaceAllMegabyteOfRemovals(benchmark::State& state) {
  const std::wstring text = megabyteOfRemovals();
  for (auto _ : state) benchmark::DoNotOptimize(replaceAll(text, L"%0%", L""));
}
BENCHMARK(BM_ReplaceAllMegabyteOfRemovals)->Unit(benchmark::kMillisecond);

void BM_UnescapeLabelMegabyteOfRemovals(benchmark::State& state) {
  const std::wstring text = megabyteOfRemovals();
  for (auto _ : state) benchmark::DoNotOptimize(unescapeLabel(text));
}
BENCHMARK(BM_UnescapeLabelMegabyteOfRemovals)->Unit(benchmark::kMillisecond);

// Seconds per call: run once.
void BM_ReferenceReplaceAllMegabyteOfRemovals(benchmark::State& state) {
  const std::wstring text = megabyteOfRemovals();
  for (auto _ : state) benchmark::DoNotOptimize(referenceReplaceAll(text, L"%0%", L""));
}
BENCHMARK(BM_ReferenceReplaceAllMegabyteOfRemovals)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
