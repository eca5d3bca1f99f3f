// The hand-over of frames from the render thread to the browser source's thread: three
// slots, the writer's, the reader's and the latest, swapped by one atomic exchange, so the
// writer never waits for the reader and a reader that falls behind skips to the latest
// frame instead of queueing the ones it missed.
#pragma once
#include <atomic>
#include <cstdint>

#include "render/frame.h"

struct LatestFrame {
  FrameState slots[3];
  // The slot holding the latest frame, and freshFlag while the reader has not taken it.
  std::atomic<uint8_t> latest{1};
  uint8_t writing = 0;  // the writer's own slot
  uint8_t reading = 2;  // the reader's own slot
};

constexpr uint8_t latestFrameFreshFlag = 4;

// The writer's side (one thread): copies `state` in and makes it the latest. Never waits;
// after the first frames it allocates nothing (each slot keeps its per-key counts' room).
void offerLatestFrame(LatestFrame& latest, const FrameState& state);
// The reader's side (one thread): the latest frame when one arrived since the last take,
// else null. It stays the reader's until its next take.
const FrameState* takeLatestFrame(LatestFrame& latest);
