// Press counters: presses in the last second, the peak, per-key totals and their reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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
  struct Probe {
    int32_t at;
    uint32_t expected;
  } probes[] = {{10'400, 2}, {10'999, 2}, {11'000, 1}, {11'399, 1}, {11'400, 0}, {60'000, 0}};
  for (const Probe& p : probes) EXPECT_EQ(pressesInLastSecond(*counts, p.at), p.expected) << p.at;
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
  for (int32_t t : {1'500, 1'600}) countPress(*counts, 1026, t);
  EXPECT_EQ(counts->total, 7u);
  EXPECT_EQ(counts->peak, 5u);
  EXPECT_EQ(presses(*counts, 65), 5u);
  EXPECT_EQ(presses(*counts, 1026), 2u);
  EXPECT_EQ(presses(*counts, 66), 0u);
  EXPECT_EQ(presses(*counts, -1), 0u);
  EXPECT_EQ(presses(*counts, countedCodeLimit), 0u);
  // A code beyond the per-key table still counts in total and the window.
  countPress(*counts, 40000, 1'700);
  EXPECT_EQ(counts->total, 8u);
  EXPECT_EQ(pressesInLastSecond(*counts, 1'700), 3u);
}

TEST(PressCounts, TheWindowSlidesSoThePeakIsTheBestSecondAnywhere) {
  auto counts = freshCounts();
  // Presses every 250 ms: four in any second. Then every 100 ms: ten in a second.
  int32_t t = 0;
  for (int i = 0; i < 20; ++i, t += 250) countPress(*counts, 65, t);
  EXPECT_EQ(counts->peak, 4u);
  for (int i = 0; i < 30; ++i, t += 100) countPress(*counts, 65, t);
  EXPECT_EQ(counts->peak, 10u);
  EXPECT_EQ(pressesInLastSecond(*counts, t - 100), 10u);
}

TEST(PressCounts, MorePressesInASecondThanTheRingHoldsCountAsTheRing) {
  auto counts = freshCounts();
  for (uint32_t i = 0; i < pressRingCapacity * 3; ++i) countPress(*counts, 65, 5'000);
  EXPECT_EQ(pressesInLastSecond(*counts, 5'000), pressRingCapacity);
  EXPECT_EQ(counts->peak, pressRingCapacity);
  EXPECT_EQ(counts->total, pressRingCapacity * 3);
}

TEST(PressCounts, TheClockWrapsWithoutAStep) {
  auto counts = freshCounts();
  const int32_t beforeWrap = INT32_MAX - 200;
  countPress(*counts, 65, beforeWrap);
  const int32_t afterWrap = static_cast<int32_t>(static_cast<uint32_t>(beforeWrap) + 500u);
  countPress(*counts, 65, afterWrap);
  EXPECT_EQ(pressesInLastSecond(*counts, afterWrap), 2u);
  EXPECT_EQ(counts->peak, 2u);
  EXPECT_EQ(pressesInLastSecond(*counts, static_cast<int32_t>(static_cast<uint32_t>(afterWrap) + 1000u)), 0u);
}

TEST(PressCounts, ResetSetsEveryCounterToZeroAndForgetsTheWindow) {
  auto counts = freshCounts();
  for (int32_t t : {0, 10, 20}) countPress(*counts, 65, t);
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

TEST(PressCounts, RoundTripThroughTheStatsPairs) {
  auto counts = freshCounts();
  StatsCounts stored;
  stored.total = 500;
  stored.peak = 12;
  stored.keys = {{65, 300}, {1026, 200}, {50000, 7}};  // the last has no slot here
  loadPressCounts(*counts, stored);
  EXPECT_EQ(counts->total, 500u);
  EXPECT_EQ(counts->peak, 12u);
  EXPECT_EQ(presses(*counts, 1026), 200u);
  countPress(*counts, 65, 0);
  StatsCounts out;
  copyPressCounts(*counts, out);
  EXPECT_EQ(out.total, 501u);
  EXPECT_EQ(out.peak, 12u);  // a one-press second is below the stored peak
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
  countPress(*counts, 65, 0);
  EXPECT_EQ(counts->total, UINT32_MAX);
  EXPECT_EQ(presses(*counts, 65), UINT32_MAX);
}
