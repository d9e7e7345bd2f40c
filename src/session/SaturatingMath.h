// 32-bit sums and products that stop at the limits instead of wrapping: run figures and
// the wallet grow without bound on long runs (the distance figure grows with the square
// of the distance), and a wrapped balance would turn a fortune into a debt.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace gh {

inline int SaturateToInt(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

inline int SaturatingAdd(int a, int b) {
  return SaturateToInt(static_cast<std::int64_t>(a) + b);
}

inline int SaturatingMul(int a, int b) {
  return SaturateToInt(static_cast<std::int64_t>(a) * b);
}

// A real number truncated toward zero into the 32-bit range; not-a-number gives 0.
inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace gh
