#include "platform/prefs/ObscureMask.h"

#include <random>

namespace gh {
namespace {

// SplitMix64: tiny, fast, and well spread; seeded once per thread.
class MaskSource {
 public:
  MaskSource() {
    std::random_device device;
    state_ = (std::uint64_t{device()} << 32) ^ device();
  }
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace

std::uint32_t NewObscureMask() {
  thread_local MaskSource source;
  for (;;) {
    const auto mask = static_cast<std::uint32_t>(source.Next() >> 32);
    if (mask != 0) return mask;  // a zero mask would leave the value in plain sight
  }
}

}  // namespace gh
