// Press counters: presses in the last second (a bounded ring of press times), the total
// and the highest one-second count since the last reset, and presses per code. The hooks
// count on the main thread, where the reset also runs, and the pad poller on its own: the
// writers take the input lock. The render thread and the stats writer only read.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "codes/code_kinds.h"
#include "codes/input_codes.h"

// More presses than this within one second are counted as this many.
constexpr uint32_t pressRingCapacity = 256;
constexpr int32_t pressWindowMs = 1000;

struct PressCounts {
  // Clock readings of the latest presses; slot (n mod capacity) holds press n.
  std::array<std::atomic<uint32_t>, pressRingCapacity> times{};
  std::atomic<uint32_t> pushed{0};        // presses ever put into the ring
  std::atomic<uint32_t> firstCounted{0};  // presses before this one are from before a reset
  uint32_t windowStart = 0;               // the writers' own: oldest press in the window
  std::atomic<uint32_t> total{0};
  std::atomic<uint32_t> peak{0};
  std::array<std::atomic<uint32_t>, countedCodeLimit> perCode{};
  // Moves at every count and reset, so readers know when to look again.
  std::atomic<uint32_t> changes{0};
  // The layout shows a counter key: presses are counted (as they are with "keyCounts" on).
  std::atomic<bool> countersShown{false};
};

// Which codes count is the code table's (countsPresses, codes/code_kinds.h).
// The number a counter code shows.
uint32_t counterValue(const PressCounts& counts, int32_t code, int32_t clockMs);

// What taking one counted press back needs: its number in the ring and the peak before it.
struct CountedPress {
  uint32_t number = 0;
  uint32_t peakBefore = 0;
};

// One fresh press (not a repeat) of a key or button at the clock reading `clockMs`.
// Constant work but for dropping the presses that left the window, each dropped once.
CountedPress countPress(PressCounts& counts, int32_t code, int32_t clockMs);
// Takes a press of `code` back as if it had never been counted: out of the total, the
// code's count and the last second, and out of the peak when it made it. A press from
// before a reset is left alone; one the ring no longer holds leaves the last second and
// the peak as they are. Work grows with the presses since it (main thread, rarely).
void takeBackPress(PressCounts& counts, int32_t code, const CountedPress& press);
// Presses in the second up to `clockMs` (1000 ms later a press no longer counts).
uint32_t pressesInLastSecond(const PressCounts& counts, int32_t clockMs);
// When the value of pressesInLastSecond next falls on its own; false when it is 0.
bool nextPressExpiry(const PressCounts& counts, int32_t clockMs, int32_t& expiryMs);
uint32_t presses(const PressCounts& counts, int32_t code);
// Every counter to 0.
void resetPressCounts(PressCounts& counts);
