// The three-slot hand-over of the latest frame.
#include "stream/latest_frame.h"

void offerLatestFrame(LatestFrame& latest, const FrameState& state) {
  latest.slots[latest.writing] = state;
  // Release: the copy above is seen by the reader that takes this slot.
  const uint8_t previous = latest.latest.exchange(static_cast<uint8_t>(latest.writing | latestFrameFreshFlag),
                                                  std::memory_order_acq_rel);
  latest.writing = previous & 3;
}

const FrameState* takeLatestFrame(LatestFrame& latest) {
  if (!(latest.latest.load(std::memory_order_acquire) & latestFrameFreshFlag)) return nullptr;
  const uint8_t previous = latest.latest.exchange(latest.reading, std::memory_order_acq_rel);
  latest.reading = previous & 3;
  return &latest.slots[latest.reading];
}
