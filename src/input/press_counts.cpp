// Press counters over a bounded ring of press times.
#include "input/press_counts.h"

#include <cstddef>

#include "codes/code_kinds.h"
#include "platform/input_lock.h"

namespace {

// Whether a press at `pressMs` still counts at `clockMs`. A press stamped a little after the
// reader's clock (another thread read it first) counts; one from half a clock wrap ago not.
bool inWindow(uint32_t pressMs, int32_t clockMs) {
  // Unsigned subtraction read as signed gives the right age across a clock wrap. A press exactly
  // pressWindowMs old is already out, which nextPressExpiry relies on.
  const int32_t age = static_cast<int32_t>(static_cast<uint32_t>(clockMs) - pressMs);
  return age < pressWindowMs && age > -pressWindowMs;
}

// The separate load and store lose no count because countPress calls this under the input lock. At
// UINT32_MAX the counter stays put instead of falling back to 0.
void addSaturating(std::atomic<uint32_t>& counter) {
  uint32_t value = counter.load(std::memory_order_relaxed);
  if (value != UINT32_MAX) counter.store(value + 1, std::memory_order_relaxed);
}

void subtractOne(std::atomic<uint32_t>& counter) {
  uint32_t value = counter.load(std::memory_order_relaxed);
  if (value != 0) counter.store(value - 1, std::memory_order_relaxed);
}

// The presses still in the ring and counted: from the newest back, at most a ring's worth.
uint32_t countedInRing(const PressCounts& counts, uint32_t pushed) {
  // A reset moves firstCounted instead of clearing the ring: with 10 pushed and firstCounted at 7,
  // three presses count.
  uint32_t since = pushed - counts.firstCounted.load(std::memory_order_relaxed);
  return since < pressRingCapacity ? since : pressRingCapacity;
}

}  // namespace

CountedPress countPress(PressCounts& counts, int32_t code, int32_t clockMs) {
  InputLockGuard lock;
  const uint32_t n = counts.pushed.load(std::memory_order_relaxed);
  const CountedPress counted{n, counts.peak.load(std::memory_order_relaxed)};
  counts.times[n % pressRingCapacity].store(static_cast<uint32_t>(clockMs), std::memory_order_relaxed);
  counts.pushed.store(n + 1, std::memory_order_release);
  // The window's oldest press moves on past those that left it, and never lags a ring behind.
  uint32_t oldestKept = n + 1 - countedInRing(counts, n + 1);
  if (static_cast<int32_t>(counts.windowStart - oldestKept) < 0) counts.windowStart = oldestKept;
  while (counts.windowStart != n &&
         !inWindow(counts.times[counts.windowStart % pressRingCapacity].load(std::memory_order_relaxed), clockMs))
    ++counts.windowStart;
  const uint32_t inLastSecond = n + 1 - counts.windowStart;
  if (inLastSecond > counts.peak.load(std::memory_order_relaxed))
    counts.peak.store(inLastSecond, std::memory_order_relaxed);
  addSaturating(counts.total);
  if (code >= 0 && code < countedCodeLimit) addSaturating(counts.perCode[static_cast<size_t>(code)]);
  counts.changes.fetch_add(1, std::memory_order_release);
  return counted;
}

void takeBackPress(PressCounts& counts, int32_t code, const CountedPress& press) {
  InputLockGuard lock;
  const uint32_t n = counts.pushed.load(std::memory_order_relaxed);
  const uint32_t first = counts.firstCounted.load(std::memory_order_relaxed);
  // Counted since the last reset, and not after the latest press (unsigned distances).
  if (press.number - first >= n - first) return;
  subtractOne(counts.total);
  if (code >= 0 && code < countedCodeLimit) subtractOne(counts.perCode[static_cast<size_t>(code)]);
  const uint32_t held = countedInRing(counts, n);
  if (n - press.number <= held) {
    // Taken out of the ring: the later presses move down one slot. A full ring had lost its
    // oldest press already; the slot that would hold it gets a time long past, so no second
    // counts it.
    auto time = [&counts](uint32_t k) -> std::atomic<uint32_t>& { return counts.times[k % pressRingCapacity]; };
    auto read = [&time](uint32_t k) { return time(k).load(std::memory_order_relaxed); };
    for (uint32_t k = press.number; k + 1 != n; ++k) time(k).store(read(k + 1), std::memory_order_relaxed);
    const uint32_t left = n - 1;  // presses after the take-back
    if (held == pressRingCapacity) time(left).store(read(left - 1) - 2 * pressWindowMs, std::memory_order_relaxed);
    counts.pushed.store(left, std::memory_order_release);
    if (static_cast<int32_t>(counts.windowStart - press.number) > 0) --counts.windowStart;
    // The seconds that ended before the press are as they were; those that end at a later
    // press are counted again without it.
    uint32_t peak = press.peakBefore;
    const uint32_t lowest = left - countedInRing(counts, left);
    for (uint32_t j = press.number; j != left; ++j) {
      const auto end = static_cast<int32_t>(read(j));
      uint32_t inSecond = 0;
      while (inSecond <= j - lowest && inWindow(read(j - inSecond), end)) ++inSecond;
      if (inSecond > peak) peak = inSecond;
    }
    if (peak < counts.peak.load(std::memory_order_relaxed)) counts.peak.store(peak, std::memory_order_relaxed);
  }
  counts.changes.fetch_add(1, std::memory_order_release);
}

uint32_t pressesInLastSecond(const PressCounts& counts, int32_t clockMs) {
  const uint32_t n = counts.pushed.load(std::memory_order_acquire);
  const uint32_t held = countedInRing(counts, n);
  uint32_t inLastSecond = 0;
  // Walks back from the newest press and stops at the first one outside the window, or at held,
  // beyond which lie presses overwritten or from before a reset.
  while (inLastSecond < held &&
         inWindow(counts.times[(n - 1 - inLastSecond) % pressRingCapacity].load(std::memory_order_relaxed), clockMs))
    ++inLastSecond;
  return inLastSecond;
}

bool nextPressExpiry(const PressCounts& counts, int32_t clockMs, int32_t& expiryMs) {
  const uint32_t inLastSecond = pressesInLastSecond(counts, clockMs);
  if (inLastSecond == 0) return false;
  const uint32_t n = counts.pushed.load(std::memory_order_acquire);
  // The oldest press still counted is the first to leave.
  const uint32_t oldest = counts.times[(n - inLastSecond) % pressRingCapacity].load(std::memory_order_relaxed);
  // With n at 10 and three presses counted, the entries are 7, 8 and 9, and 7 leaves first. At
  // this time its age equals pressWindowMs, the first moment inWindow refuses it.
  expiryMs = static_cast<int32_t>(oldest + static_cast<uint32_t>(pressWindowMs));
  return true;
}

uint32_t presses(const PressCounts& counts, int32_t code) {
  if (code < 0 || code >= countedCodeLimit) return 0;
  return counts.perCode[static_cast<size_t>(code)].load(std::memory_order_relaxed);
}

void resetPressCounts(PressCounts& counts) {
  InputLockGuard lock;
  const uint32_t n = counts.pushed.load(std::memory_order_relaxed);
  // The old times stay in the ring, but countedInRing now gives 0, so the rate drops to nothing at
  // once.
  counts.firstCounted.store(n, std::memory_order_relaxed);
  counts.windowStart = n;
  counts.total.store(0, std::memory_order_relaxed);
  counts.peak.store(0, std::memory_order_relaxed);
  for (auto& presses : counts.perCode) presses.store(0, std::memory_order_relaxed);
  counts.changes.fetch_add(1, std::memory_order_release);
}

uint32_t counterValue(const PressCounts& counts, int32_t code, int32_t clockMs) {
  switch (code) {
    // The only value here that falls by itself as the clock moves on; nextPressExpiry tells when.
    case PressesPerSecond: return pressesInLastSecond(counts, clockMs);
    case TotalPresses: return counts.total.load(std::memory_order_relaxed);
    case PeakPerSecond: return counts.peak.load(std::memory_order_relaxed);
  }
  return 0;
}
