// ObscuredInt and ObscuredFloat: they read back as the plain value, never hold its plain
// bits, re-mask on copy and write, and do arithmetic like the plain types.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/prefs/ObscuredFloat.h"
#include "platform/prefs/ObscuredInt.h"

namespace gh {
namespace {

// True when the 4 plain bytes of `bits` appear at any offset of `object`'s storage.
template <typename T>
bool HoldsPlainBits(const T& object, std::uint32_t bits) {
  // The object is copied out as bytes and searched at unaligned offsets too. For an object of 8
  // bytes the 4 plain bytes could start at offsets 0 to 4.
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &object, sizeof(T));
  for (std::size_t at = 0; at + sizeof bits <= sizeof(T); ++at) {
    if (std::memcmp(raw + at, &bits, sizeof bits) == 0) return true;
  }
  return false;
}

template <typename T>
bool SameStorage(const T& a, const T& b) {
  // Compares the stored bytes, not the values: two objects that read back the same still differ
  // here when their masks differ.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(ObscuredInt, ReadsBackWithoutHoldingThePlainBits) {
  // Includes the patterns with no bit set and with every bit set, as well as both ends of the
  // range.
  for (const int value : {0, 1, -1, 3500, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(value);
    const ObscuredInt obscured = value;
    EXPECT_EQ(static_cast<int>(obscured), value);
    EXPECT_FALSE(HoldsPlainBits(obscured, static_cast<std::uint32_t>(value)));
  }
}

TEST(ObscuredInt, CopiesAndWritesTakeAFreshMask) {
  ObscuredInt money = 3500;
  const ObscuredInt copy = money;
  EXPECT_EQ(copy, 3500);
  EXPECT_FALSE(SameStorage(copy, money));
  const ObscuredInt before = money;
  unsigned char raw[sizeof(ObscuredInt)];
  // The raw bytes are kept separately because the copy made above has its own mask and could not
  // show whether this object's storage changed.
  std::memcpy(raw, &money, sizeof raw);
  money = 3500;
  EXPECT_NE(std::memcmp(raw, &money, sizeof raw), 0) << "same value, new bits";
  EXPECT_EQ(money, before);
}

TEST(ObscuredInt, ArithmeticBehavesLikeInt) {
  // The value runs through 10, 15, -5, 15, 3 and 1; the division drops the remainder, as with int.
  ObscuredInt v = 10;
  v += 5;
  EXPECT_EQ(v, 15);
  v -= 20;
  EXPECT_EQ(v, -5);
  v *= -3;
  EXPECT_EQ(v, 15);
  v /= 4;
  EXPECT_EQ(v, 3);
  v %= 2;
  EXPECT_EQ(v, 1);
  // The postfix form returns the old value and the prefix form below the new one.
  EXPECT_EQ(v++, 1);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(--v, 1);
  const int sum = v + ObscuredInt(41);
  EXPECT_EQ(sum, 42);
  EXPECT_LT(v, ObscuredInt(2));
  ObscuredInt top = INT_MAX;
  ++top;
  EXPECT_EQ(top, INT_MIN) << "wraps instead of overflowing";
}

TEST(ObscuredFloat, ReadsBackBitExactWithoutHoldingThePlainBits) {
  const float values[] = {0.f,
                          -0.f,
                          0.25f,
                          -1234.5f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::denorm_min(),
                          std::nanf("")};
  for (const float value : values) {
    SCOPED_TRACE(value);
    const ObscuredFloat obscured = value;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Compared as bits because -0 equals 0 and NaN does not equal itself, so comparing floats
    // would miss one error and reject a correct NaN.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(obscured)), bits);
    EXPECT_FALSE(HoldsPlainBits(obscured, bits));
  }
}

TEST(ObscuredFloat, CopiesTakeAFreshMaskAndArithmeticBehavesLikeFloat) {
  ObscuredFloat steering = 0.5f;
  const ObscuredFloat copy = steering;
  EXPECT_FALSE(SameStorage(copy, steering));
  // The steps are exact in binary, so equality needs no tolerance.
  steering += 0.25f;
  EXPECT_EQ(steering, 0.75f);
  steering *= 2.f;
  EXPECT_EQ(steering, 1.5f);
  steering -= 0.5f;
  steering /= 4.f;
  EXPECT_EQ(steering, 0.25f);
  // Changing the original must leave the earlier copy alone.
  EXPECT_EQ(copy, 0.5f);
}

}  // namespace
}  // namespace gh
