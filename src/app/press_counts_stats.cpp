// The press counts and the stats file, connected (see press_counts_stats.h).
#include "app/press_counts_stats.h"

void copyPressCounts(const PressCounts& counts, StatsCounts& out) {
  out = StatsCounts();
  out.total = counts.total.load(std::memory_order_relaxed);
  out.peak = counts.peak.load(std::memory_order_relaxed);
  for (int32_t code = 0; code < countedCodeLimit; ++code)
    if (uint32_t n = presses(counts, code)) out.keys.emplace_back(code, n);
}

void loadPressCounts(PressCounts& counts, const StatsCounts& in) {
  resetPressCounts(counts);
  counts.total.store(in.total, std::memory_order_relaxed);
  counts.peak.store(in.peak, std::memory_order_relaxed);
  for (const auto& [code, n] : in.keys)
    if (code >= 0 && code < countedCodeLimit) counts.perCode[static_cast<size_t>(code)].store(n, std::memory_order_relaxed);
  counts.changes.fetch_add(1, std::memory_order_release);
}

StatsSource pressCountsSource(PressCounts& counts) {
  StatsSource source;
  source.context = &counts;
  source.changeStamp = [](void* context) {
    return static_cast<PressCounts*>(context)->changes.load(std::memory_order_acquire);
  };
  source.snapshot = [](void* context, StatsCounts& out) { copyPressCounts(*static_cast<PressCounts*>(context), out); };
  source.load = [](void* context, const StatsCounts& in) { loadPressCounts(*static_cast<PressCounts*>(context), in); };
  return source;
}
