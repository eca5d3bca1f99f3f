// The cost of one hook event: an input record applied to the input state.
#include <benchmark/benchmark.h>

#include <optional>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_record.h"
#include "input/input_state.h"

namespace {

struct BenchInput {
  ConfigStore store;
  LiveSettings settings;
  InputState input;
  // As the hook procedures do: check the store's change count, then decide.
  const InputSettings& current() {
    refreshLiveSettings(settings, store);
    return settings.input;
  }
  BenchInput() {
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    input.firstFrameDrawn = true;
    // A few keys already held, as while typing.
    for (int32_t code : {160, 17, 65}) addPressedCode(input, code);
  }
};

// Alternates a key-down and its key-up: each iteration is one event.
void KeyboardEvent(benchmark::State& state) {
  BenchInput b;
  std::optional<int32_t> title;
  InputAction action = InputAction::Down;
  for (auto _ : state) {
    benchmark::DoNotOptimize(applyInputRecord(b.input, b.current(), keyRecord(action, 75), 0, &title));
    action = action == InputAction::Down ? InputAction::Up : InputAction::Down;
  }
}
BENCHMARK(KeyboardEvent);

// Mostly events between samples, with a sample every 33 ms of event time.
void MouseMove(benchmark::State& state) {
  BenchInput b;
  uint32_t time = 1;
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(applyInputRecord(b.input, b.current(), motionRecord(++x, 0, time += 4), 0));
  }
}
BENCHMARK(MouseMove);

}  // namespace
