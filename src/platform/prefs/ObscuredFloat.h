// ObscuredFloat: a float that is never held in memory as its plain bits (upgrade strengths),
// so a memory scanner cannot find it by value. Behaves as a plain float.
#pragma once

#include <bit>
#include <cstdint>

namespace gh {

class ObscuredFloat {
 public:
  ObscuredFloat(float value = 0.f);  // implicit, like the float it stands for
  // A copy hides the same value under a mask of its own.
  ObscuredFloat(const ObscuredFloat& other) : ObscuredFloat(other.Get()) {}
  ObscuredFloat& operator=(const ObscuredFloat& other) { return *this = other.Get(); }
  ObscuredFloat& operator=(float value);

  operator float() const { return Get(); }
  float Get() const { return std::bit_cast<float>(bits_ ^ mask_); }

  ObscuredFloat& operator+=(float v) { return *this = Get() + v; }
  ObscuredFloat& operator-=(float v) { return *this = Get() - v; }
  ObscuredFloat& operator*=(float v) { return *this = Get() * v; }
  ObscuredFloat& operator/=(float v) { return *this = Get() / v; }

 private:
  std::uint32_t mask_;
  std::uint32_t bits_;  // the value's bits XOR mask_
};

}  // namespace gh
