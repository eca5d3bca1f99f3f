// The cost of one frame of a full layout, composed onto a canvas that draws nothing, and of
// handing a captured frame to a viewer that copies it for its own thread.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/canvas.h"
#include "render/frame.h"
#include "render/frame_capture.h"
#include "render/render_loop.h"
#include "shipped_layout.h"

namespace {

// Six rows of keys with a speed indicator and the mouse codes: about a full keyboard.
KeyboardLayout fullLayout() {
  KeyboardLayout layout;
  layout.hasMouseElements = true;
  // The grid takes codes 1 to 102, row by row, and so stays clear of the mouse codes from 1026 up.
  uint16_t code = 1;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 17; ++column) {
      KeyDefinition key;
      key.keyCode = code++;
      // A pitch of 42 leaves a gap of 2 between keys of 40. The last column spans 677 to 717, left
      // of the mouse keys at 730.
      key.x = 5.0f + column * 42, key.y = 5.0f + row * 42, key.width = key.height = 40;
      key.label = std::wstring(1, static_cast<wchar_t>(L'a' + column));
      key.shiftedLabel = std::wstring(1, static_cast<wchar_t>(L'A' + column));
      // True for columns 0 to 9 and false for 10 to 16, so each row holds both kinds of key.
      key.capsInvertsShift = column < 10;
      layout.keys.push_back(key);
    }
  }
  // Both ends are included: ten keys, which with the 102 of the grid make 112.
  for (uint16_t mouseCode = 1026; mouseCode <= 1035; ++mouseCode) {
    KeyDefinition key;
    key.keyCode = mouseCode;
    key.x = 730, key.y = 5.0f + (mouseCode - 1026) * 30, key.width = 60, key.height = 28;
    key.label = L"M";
    layout.keys.push_back(key);
  }
  return layout;  // 112 keys
}

Canvas emptyCanvas() {
  Canvas c;
  c.beginFrame = [](void*, uint32_t) {};
  // DoNotOptimize on the pointer makes the compiler treat it as used, although nothing is drawn.
  c.drawVertices = [](void*, PrimitiveKind, const ScreenVertex* v, int, int) { benchmark::DoNotOptimize(v); };
  c.drawLabel = [](void*, const std::wstring& text, const LabelRect&, bool, uint32_t) {
    benchmark::DoNotOptimize(text.data());
  };
  c.present = [](void*) {};
  return c;
}

void ComposeFrame(benchmark::State& state) {
  ConfigStore store;
  loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
  setInt(store, L"outline", 1);
  setInt(store, L"scrollCounter", 1);
  KeyboardLayout layout = fullLayout();
  InputState input;
  for (int32_t code : {16, 65, 66, MouseLeft, WheelUp}) addPressedCode(input, code);
  push(input.speedX, 1.5);
  Canvas canvas = emptyCanvas();
  // As the render pass does: settings and layout prepared once, the state taken per frame.
  const LiveSettings settings = readLiveSettings(store);
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  for (auto _ : state) {
    const FrameState frame = captureFrameState(drawing, heldNow(input), input, settings, {}, {true, 800, 300});
    composeFrame(canvas, drawing, frame);
  }
  state.counters["keys"] = static_cast<double>(layout.keys.size());
}
BENCHMARK(ComposeFrame)->Unit(benchmark::kMicrosecond);

// Totals over a whole run; ComposeUsIntlFrame divides them by frames to report values per frame.
struct CallCounts {
  int64_t drawCalls = 0, labels = 0, labelFlushes = 0, frames = 0;
};

// Counts what a frame asks of the canvas: what a device would be asked to do.
Canvas countingCanvas(CallCounts& counts) {
  Canvas c;
  // Only the address is kept, and the callbacks cast it back to CallCounts, so the counts must
  // outlive the canvas.
  c.target = &counts;
  c.beginFrame = [](void*, uint32_t) {};
  c.drawVertices = [](void* t, PrimitiveKind, const ScreenVertex* v, int, int) {
    benchmark::DoNotOptimize(v);
    ++static_cast<CallCounts*>(t)->drawCalls;
  };
  c.drawLabel = [](void* t, const std::wstring& text, const LabelRect&, bool, uint32_t) {
    benchmark::DoNotOptimize(text.data());
    ++static_cast<CallCounts*>(t)->labels;
  };
  c.flushLabels = [](void* t) { ++static_cast<CallCounts*>(t)->labelFlushes; };
  // A frame is counted when it is presented, which makes this the divisor for the other totals.
  c.present = [](void* t) { ++static_cast<CallCounts*>(t)->frames; };
  return c;
}

// One full frame of the shipped layout with the default settings and a key held.
void ComposeUsIntlFrame(benchmark::State& state) {
  std::unique_ptr<KeyboardLayout> layout = shippedUsIntl(state);
  if (!layout) return;
  ConfigStore store;
  loadDefaultSettings(store);
  InputState input;
  addPressedCode(input, 65);
  CallCounts counts;
  Canvas canvas = countingCanvas(counts);
  const LiveSettings settings = readLiveSettings(store);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  for (auto _ : state) {
    const FrameState frame = captureFrameState(drawing, heldNow(input), input, settings, {}, {false, 800, 300});
    composeFrame(canvas, drawing, frame);
  }
  const double frames = static_cast<double>(counts.frames ? counts.frames : 1);
  state.counters["keys"] = static_cast<double>(layout->keys.size());
  state.counters["draws"] = static_cast<double>(counts.drawCalls) / frames;
  state.counters["labels"] = static_cast<double>(counts.labels) / frames;
  state.counters["flushes"] = static_cast<double>(counts.labelFlushes) / frames;
}
BENCHMARK(ComposeUsIntlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// A viewer that only copies, as a stream's does: the frame copied under its own lock, its
// thread signalled, no wait. The render pass hands it every frame before the window
// composes, so its takeFrame must stay within 20 us.
struct CopyingViewer {
  std::mutex guard;
  std::condition_variable wake;
  FrameState latest;
  bool fresh = false, ending = false;
  uint64_t sent = 0;
  std::thread sender;

  CopyingViewer() {
    sender = std::thread([this] {
      std::unique_lock<std::mutex> lock(guard);
      for (;;) {
        wake.wait(lock, [this] { return fresh || ending; });
        if (ending) return;
        FrameState out = latest;  // what a sender would encode, off the render thread
        fresh = false;
        ++sent;
        lock.unlock();
        benchmark::DoNotOptimize(out.held);
        lock.lock();
      }
    });
  }
  ~CopyingViewer() {
    {
      std::lock_guard<std::mutex> lock(guard);
      ending = true;
    }
    wake.notify_one();
    sender.join();
  }
  FrameViewer viewer() {
    return {this, [](void* self, const FrameState& frame, const LayoutDrawing&, bool) {
              CopyingViewer& v = *static_cast<CopyingViewer*>(self);
              {
                std::lock_guard<std::mutex> lock(v.guard);
                v.latest = frame;
                v.fresh = true;
              }
              v.wake.notify_one();
              return true;
            }};
  }
};

// A frame of the shipped layout with per-key counts (the largest FrameState a layout of its
// size makes) handed to a copying viewer, as the render pass hands it.
void HandFrameToCopyingViewer(benchmark::State& state) {
  std::unique_ptr<KeyboardLayout> layout = shippedUsIntl(state);
  if (!layout) return;
  ConfigStore store;
  loadDefaultSettings(store);
  setInt(store, L"keyCounts", 1);
  InputState input;
  for (int32_t code : {16, 65, 66}) addPressedCode(input, code);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  FrameState frame =
      captureFrameState(drawing, heldNow(input), input, readLiveSettings(store), readFrameFonts(store), {false, 800, 300});
  CopyingViewer copying;
  const FrameViewer viewer = copying.viewer();
  uint32_t step = 0;
  for (auto _ : state) {
    frame.counters[1] = ++step;  // a new frame each time, as a pass captures one
    benchmark::DoNotOptimize(viewer.takeFrame(viewer.context, frame, drawing, false));
  }
  state.counters["keyCounts"] = static_cast<double>(frame.keyCounts.size());
}
BENCHMARK(HandFrameToCopyingViewer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
