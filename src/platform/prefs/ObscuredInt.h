// ObscuredInt: an int that is never held in memory as its plain bits (the wallet, levels),
// so a memory scanner cannot find it by value. Behaves as a plain int.
#pragma once

#include <cstdint>

namespace gh {

class ObscuredInt {
 public:
  ObscuredInt(int value = 0);  // implicit, like the int it stands for
  // A copy hides the same value under a mask of its own.
  ObscuredInt(const ObscuredInt& other) : ObscuredInt(other.Get()) {}
  ObscuredInt& operator=(const ObscuredInt& other) { return *this = other.Get(); }
  ObscuredInt& operator=(int value);

  operator int() const { return Get(); }
  int Get() const { return static_cast<int>(bits_ ^ mask_); }

  // --- Arithmetic in place (wraps like unsigned arithmetic rather than overflowing) ---
  ObscuredInt& operator+=(int v) { return *this = Wrap(Raw() + static_cast<std::uint32_t>(v)); }
  ObscuredInt& operator-=(int v) { return *this = Wrap(Raw() - static_cast<std::uint32_t>(v)); }
  ObscuredInt& operator*=(int v) { return *this = Wrap(Raw() * static_cast<std::uint32_t>(v)); }
  ObscuredInt& operator/=(int v) { return *this = Get() / v; }
  ObscuredInt& operator%=(int v) { return *this = Get() % v; }
  ObscuredInt& operator++() { return *this += 1; }
  ObscuredInt& operator--() { return *this -= 1; }
  int operator++(int) {
    const int old = Get();
    ++*this;
    return old;
  }
  int operator--(int) {
    const int old = Get();
    --*this;
    return old;
  }

 private:
  std::uint32_t Raw() const { return bits_ ^ mask_; }
  static int Wrap(std::uint32_t raw) { return static_cast<int>(raw); }

  std::uint32_t mask_;
  std::uint32_t bits_;  // the value's bits XOR mask_
};

}  // namespace gh
