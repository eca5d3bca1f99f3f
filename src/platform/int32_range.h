// The signed 32-bit range that stored whole numbers, layout values and window sizes live in:
// the one test of it and the one clamp into it, for every subsystem.
#pragma once
#include <cstdint>
#include <limits>

constexpr int64_t int32Lowest = std::numeric_limits<int32_t>::min();
constexpr int64_t int32Highest = std::numeric_limits<int32_t>::max();

constexpr bool fitsInInt32(int64_t value) { return value >= int32Lowest && value <= int32Highest; }

// Truncated toward zero and held within the range, so a wild value (a layout's header may
// hold any number) cannot overflow the conversion; NaN gives 0.
constexpr int32_t clampToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(int32Highest)) return static_cast<int32_t>(int32Highest);
  if (value <= static_cast<double>(int32Lowest)) return static_cast<int32_t>(int32Lowest);
  return static_cast<int32_t>(value);
}
