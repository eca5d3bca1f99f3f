// The one clamp into the signed 32-bit range and the one test of it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/int32_range.h"

// Values beyond either end, infinities included, stop at that end, and NaN becomes 0; converting
// such a double with a plain cast would be undefined behaviour.
TEST(Int32Range, ClampTruncatesTowardZeroAndHoldsTheEnds) {
  struct Case { double value; int32_t clamped; };
  const Case cases[] = {
      {0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {2147483646.5, 2147483646},
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {4294967296.0, INT32_MAX},
      {1e300, INT32_MAX},
      {HUGE_VAL, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-1e300, INT32_MIN},
      {-HUGE_VAL, INT32_MIN},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(clampToInt32(c.value), c.clamped) << c.value;
}

TEST(Int32Range, FitsHoldsExactlyTheRange) {
  EXPECT_TRUE(fitsInInt32(0));
  EXPECT_TRUE(fitsInInt32(INT32_MAX));
  EXPECT_TRUE(fitsInInt32(INT32_MIN));
  // Widened to 64 bits before the addition, since INT32_MAX + 1 in 32-bit arithmetic would itself
  // overflow.
  EXPECT_FALSE(fitsInInt32(int64_t{INT32_MAX} + 1));
  EXPECT_FALSE(fitsInInt32(int64_t{INT32_MIN} - 1));
  EXPECT_FALSE(fitsInInt32(INT64_MIN));
}
