// The engine's seeded random source (injectable seed for tests and the driver).
#pragma once

#include <cstdint>
#include <random>

namespace gh {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x6765617268ULL) : rng_(seed) {}
  void Seed(std::uint64_t seed) { rng_.seed(seed); }

  // Whole numbers in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Real numbers in [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.f, 1.f); }
  bool Chance(float probability) { return Value() < probability; }
  std::uint64_t Next() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace gh
