// Press counters: presses in the last second, the peak, per-key totals and their reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/press_counts_stats.h"
#include "config/stats_file.h"
#include "input/press_counts.h"

namespace {

std::unique_ptr<PressCounts> freshCounts() { return std::make_unique<PressCounts>(); }

}  // namespace

TEST(PressCounts, APressCountsForExactlyOneSecond) {
  auto counts = freshCounts();
  EXPECT_EQ(pressesInLastSecond(*counts, 0), 0u);
  countPress(*counts, 65, 10'000);
  countPress(*counts, 66, 10'400);
  // The window is open at its far end: a press at 10'000 still counts at 10'999 and is gone at
  // 11'000.
  struct Probe {
    int32_t at;
    uint32_t expected;
  } probes[] = {{10'400, 2}, {10'999, 2}, {11'000, 1}, {11'399, 1}, {11'400, 0}, {60'000, 0}};
  for (const Probe& p : probes) EXPECT_EQ(pressesInLastSecond(*counts, p.at), p.expected) << p.at;
  // The expiry is the moment the oldest press still counted drops out. At 11'000 the first press
  // is already gone, so the answer moves on to the second, and at 11'400 none is left to wait for.
  int32_t expiry = 0;
  ASSERT_TRUE(nextPressExpiry(*counts, 10'500, expiry));
  EXPECT_EQ(expiry, 11'000);
  ASSERT_TRUE(nextPressExpiry(*counts, 11'000, expiry));
  EXPECT_EQ(expiry, 11'400);
  EXPECT_FALSE(nextPressExpiry(*counts, 11'400, expiry));
}

TEST(PressCounts, TotalPeakAndPerKeyCounts) {
  auto counts = freshCounts();
  // A burst of five within one second, then two more a second later.
  for (int32_t t : {0, 100, 200, 300, 400}) countPress(*counts, 65, t);
  // The last press of the burst expires at 1'400, so these two start from an empty window and
  // leave the peak at 5.
  for (int32_t t : {1'500, 1'600}) countPress(*counts, 1026, t);
  EXPECT_EQ(counts->total, 7u);
  EXPECT_EQ(counts->peak, 5u);
  EXPECT_EQ(presses(*counts, 65), 5u);
  EXPECT_EQ(presses(*counts, 1026), 2u);
  EXPECT_EQ(presses(*counts, 66), 0u);
  // Codes outside the table, below it or at its limit, read as zero.
  EXPECT_EQ(presses(*counts, -1), 0u);
  EXPECT_EQ(presses(*counts, countedCodeLimit), 0u);
  // A code beyond the per-key table still counts in total and the window.
  countPress(*counts, 40000, 1'700);
  EXPECT_EQ(counts->total, 8u);
  // The presses at 1'500, 1'600 and 1'700 are in the window, the last of them without a slot of
  // its own.
  EXPECT_EQ(pressesInLastSecond(*counts, 1'700), 3u);
}

TEST(PressCounts, TheWindowSlidesSoThePeakIsTheBestSecondAnywhere) {
  auto counts = freshCounts();
  // Presses every 250 ms: four in any second. Then every 100 ms: ten in a second.
  int32_t t = 0;
  // At each press the one 1000 ms earlier has just dropped out, leaving those at 0, 250, 500 and
  // 750 ms back.
  for (int i = 0; i < 20; ++i, t += 250) countPress(*counts, 65, t);
  EXPECT_EQ(counts->peak, 4u);
  for (int i = 0; i < 30; ++i, t += 100) countPress(*counts, 65, t);
  EXPECT_EQ(counts->peak, 10u);
  // The loop has moved t one step past the last press, hence the 100 taken off.
  EXPECT_EQ(pressesInLastSecond(*counts, t - 100), 10u);
}

TEST(PressCounts, MorePressesInASecondThanTheRingHoldsCountAsTheRing) {
  auto counts = freshCounts();
  // All presses share one time, so none expires: the window and the peak stop at the ring's size
  // while the total goes on.
  for (uint32_t i = 0; i < pressRingCapacity * 3; ++i) countPress(*counts, 65, 5'000);
  EXPECT_EQ(pressesInLastSecond(*counts, 5'000), pressRingCapacity);
  EXPECT_EQ(counts->peak, pressRingCapacity);
  EXPECT_EQ(counts->total, pressRingCapacity * 3);
}

TEST(PressCounts, TheClockWrapsWithoutAStep) {
  auto counts = freshCounts();
  const int32_t beforeWrap = INT32_MAX - 200;
  countPress(*counts, 65, beforeWrap);
  // The sum is made unsigned because signed overflow is undefined. The result is a large negative
  // time, yet its distance from the first press is still 500 ms.
  const int32_t afterWrap = static_cast<int32_t>(static_cast<uint32_t>(beforeWrap) + 500u);
  countPress(*counts, 65, afterWrap);
  EXPECT_EQ(pressesInLastSecond(*counts, afterWrap), 2u);
  EXPECT_EQ(counts->peak, 2u);
  EXPECT_EQ(pressesInLastSecond(*counts, static_cast<int32_t>(static_cast<uint32_t>(afterWrap) + 1000u)), 0u);
}

TEST(PressCounts, ResetSetsEveryCounterToZeroAndForgetsTheWindow) {
  auto counts = freshCounts();
  for (int32_t t : {0, 10, 20}) countPress(*counts, 65, t);
  // The reset has to move this number as well, so that whoever compares it notices the zeroed
  // counters.
  const uint32_t changes = counts->changes;
  resetPressCounts(*counts);
  EXPECT_NE(counts->changes, changes);
  EXPECT_EQ(counts->total, 0u);
  EXPECT_EQ(counts->peak, 0u);
  EXPECT_EQ(presses(*counts, 65), 0u);
  EXPECT_EQ(pressesInLastSecond(*counts, 30), 0u);  // presses before the reset are gone from the window too
  countPress(*counts, 66, 40);
  EXPECT_EQ(pressesInLastSecond(*counts, 40), 1u);
  EXPECT_EQ(counts->peak, 1u);
}

// A press taken back leaves the counts as if it had never come. Every expected number is
// worked out by hand from the press times.
TEST(PressCounts, APressTakenBackIsAsIfItNeverCame) {
  constexpr int32_t a = 65, b = 66, c = 67, x = 162;
  struct Press {
    int32_t code, at;
  };
  struct Case {
    const char* name;
    uint32_t loadedPeak;          // from the stats file before the presses
    std::vector<Press> presses;
    size_t takenBack;             // index into presses
    int32_t askedAt;              // clock of the last-second reading
    uint32_t total, peak, inLastSecond, ofTakenCode;
  } cases[] = {
      {"the peak it made", 0, {{a, 0}, {x, 100}, {b, 200}}, 1, 250, 2, 2, 2, 0},
      {"a peak made without it stays", 0, {{a, 0}, {a, 100}, {a, 200}, {x, 2'000}}, 3, 2'050, 3, 3, 0, 0},
      {"a later second it was part of", 0, {{a, 0}, {x, 100}, {b, 900}, {c, 1'050}}, 1, 1'060, 3, 2, 2, 0},
      {"the newest of a burst", 0, {{x, 0}, {x, 10}, {x, 20}, {x, 30}}, 3, 40, 3, 3, 3, 3},
      {"the oldest of a burst", 0, {{x, 0}, {a, 10}, {a, 20}}, 0, 30, 2, 2, 2, 0},
      {"a peak from the file stays", 10, {{a, 0}, {x, 50}}, 1, 60, 1, 10, 1, 0},
      {"long ago, past the ring", 0, {}, 0, 0, 0, 0, 0, 0},  // filled below
  };
  // 300 presses 1 ms apart, the first of them taken back: the ring (256) no longer holds it,
  // so only the total and its code's count go down.
  auto& past = cases[6];
  past.presses.push_back({x, 0});
  for (int32_t t = 1; t < 300; ++t) past.presses.push_back({a, t});
  past.askedAt = 299;
  past.total = 299;
  past.peak = 256;
  past.inLastSecond = 256;
  for (const Case& k : cases) {
    auto counts = freshCounts();
    StatsCounts loaded;
    loaded.peak = k.loadedPeak;
    loadPressCounts(*counts, loaded);
    std::vector<CountedPress> counted;
    for (const Press& p : k.presses) counted.push_back(countPress(*counts, p.code, p.at));
    const uint32_t changes = counts->changes;
    takeBackPress(*counts, k.presses[k.takenBack].code, counted[k.takenBack]);
    EXPECT_EQ(counts->total, k.total) << k.name;
    EXPECT_EQ(counts->peak, k.peak) << k.name;
    EXPECT_EQ(pressesInLastSecond(*counts, k.askedAt), k.inLastSecond) << k.name;
    EXPECT_EQ(presses(*counts, k.presses[k.takenBack].code), k.ofTakenCode) << k.name;
    EXPECT_NE(counts->changes, changes) << k.name;  // the stats file is written again
  }
}

TEST(PressCounts, TakingBackAfterAResetOrTwiceChangesNothing) {
  auto counts = freshCounts();
  const CountedPress before = countPress(*counts, 65, 0);
  resetPressCounts(*counts);
  countPress(*counts, 66, 100);
  takeBackPress(*counts, 65, before);  // counted before the reset: already gone
  EXPECT_EQ(counts->total, 1u);
  EXPECT_EQ(presses(*counts, 66), 1u);
  EXPECT_EQ(pressesInLastSecond(*counts, 150), 1u);
  // After the full ring (256 presses in a second count as 256), the newest press taken
  // back leaves 255 in the second.
  auto full = freshCounts();
  CountedPress newest;
  for (int32_t t = 0; t < 300; ++t) newest = countPress(*full, 65, t);
  takeBackPress(*full, 65, newest);
  EXPECT_EQ(full->total, 299u);
  EXPECT_EQ(pressesInLastSecond(*full, 299), 255u);
  EXPECT_EQ(full->peak, 256u);  // presses 0 to 255 made it alone
  countPress(*full, 65, 300);   // the ring goes on from there
  EXPECT_EQ(pressesInLastSecond(*full, 300), 256u);
}

TEST(PressCounts, RoundTripThroughTheStatsPairs) {
  auto counts = freshCounts();
  StatsCounts stored;
  stored.total = 500;
  stored.peak = 12;
  stored.keys = {{65, 300}, {1026, 200}, {50000, 7}};  // the last has no slot here
  loadPressCounts(*counts, stored);
  // The total is taken as stored, not summed from the keys, which would give 507.
  EXPECT_EQ(counts->total, 500u);
  EXPECT_EQ(counts->peak, 12u);
  EXPECT_EQ(presses(*counts, 1026), 200u);
  countPress(*counts, 65, 0);
  StatsCounts out;
  copyPressCounts(*counts, out);
  EXPECT_EQ(out.total, 501u);
  EXPECT_EQ(out.peak, 12u);  // a one-press second is below the stored peak
  // The code without a slot was dropped on loading, so it does not come back. The others come out
  // in rising order.
  ASSERT_EQ(out.keys.size(), 2u);
  EXPECT_EQ(out.keys[0], std::make_pair(65, 301u));
  EXPECT_EQ(out.keys[1], std::make_pair(1026, 200u));
}

TEST(PressCounts, CountsSaturateInsteadOfWrappingToZero) {
  auto counts = freshCounts();
  StatsCounts stored;
  stored.total = UINT32_MAX;
  stored.keys = {{65, UINT32_MAX}};
  loadPressCounts(*counts, stored);
  // One more press on a full counter would otherwise wrap both numbers to 0.
  countPress(*counts, 65, 0);
  EXPECT_EQ(counts->total, UINT32_MAX);
  EXPECT_EQ(presses(*counts, 65), UINT32_MAX);
}
