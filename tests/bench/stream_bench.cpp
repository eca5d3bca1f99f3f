// The browser source's costs on the render thread and per message: handing a frame over
// (the viewer's whole work: copy, signal, return) and encoding a frame message, with its size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "stream/latest_frame.h"
#include "stream/stream_protocol.h"
#include "stream/stream_server.h"

namespace {

// A frame of a full keyboard with two keys held: what typing streams.
FrameState typingFrame(bool keyCounts) {
  FrameState state;
  state.held.set(65);
  state.held.set(160);
  state.shiftDown = true;
  state.colors.background = 0xFF000064u;
  state.colors.looseFace = 0xFF646464u;
  state.colors.heldFace = 0xFFFFFFFFu;
  state.colors.smallFontSize = 20;
  state.counters[0] = 7;
  state.counters[1] = 12345;
  state.counters[2] = 11;
  if (keyCounts) state.keyCounts.assign(112, 1234);
  return state;
}

void BM_StreamOfferToTheServer(benchmark::State& state) {
  StreamServerSettings settings;
  settings.port = 0;
  settings.token = "00112233445566778899aabbccddeeff";
  StreamServer* server = startStreamServer(settings);
  while (streamServerState(server) == StreamServerState::Starting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  FrameState frame = typingFrame(state.range(0) != 0);
  uint32_t n = 0;
  for (auto _ : state) {
    frame.counters[1] = ++n;  // every frame differs, as typing's do
    offerStreamFrame(server, frame);
  }
  stopStreamServer(server);
}
BENCHMARK(BM_StreamOfferToTheServer)->Arg(0)->Arg(1);

// The same with the server's thread idle before each frame, as between two frames of
// typing: every offer then posts its wake-up. Only the offer is timed.
void BM_StreamOfferWhileTheServerWaits(benchmark::State& state) {
  StreamServerSettings settings;
  settings.port = 0;
  settings.token = "00112233445566778899aabbccddeeff";
  StreamServer* server = startStreamServer(settings);
  while (streamServerState(server) == StreamServerState::Starting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  FrameState frame = typingFrame(true);
  uint32_t n = 0;
  for (auto _ : state) {
    frame.counters[1] = ++n;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto start = std::chrono::steady_clock::now();
    offerStreamFrame(server, frame);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  stopStreamServer(server);
}
BENCHMARK(BM_StreamOfferWhileTheServerWaits)->UseManualTime()->Iterations(2000);

void BM_StreamEncodeFrame(benchmark::State& state) {
  const FrameState frame = typingFrame(state.range(0) != 0);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string message = encodeStreamFrame(frame);
    bytes = message.size();
    benchmark::DoNotOptimize(message.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StreamEncodeFrame)->Arg(0)->Arg(1);

}  // namespace
