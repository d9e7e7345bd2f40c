// The secure store's file format: table round trips, the payload decoder's refusal of every
// malformed shape, and the sealed envelope's nonce and key handling.
#include "platform/prefs/SecureStoreFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/prefs/SecureKey.h"

namespace gh::secure_store {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds payload bytes by hand, so malformed shapes can be written down directly.
class PayloadBuilder {
 public:
  // Each call appends to the same buffer and returns the builder, so a chained expression lists
  // the bytes in file order.
  PayloadBuilder& U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  // Low byte first: U16(0x0102) appends 02, then 01. U32 builds on this, so U32(7) becomes 07 00
  // 00 00.
  PayloadBuilder& U16(std::uint16_t v) { return U8(v & 0xff).U8(v >> 8); }
  PayloadBuilder& U32(std::uint32_t v) { return U16(v & 0xffff).U16(v >> 16); }
  // A four-byte length, then the raw bytes with no terminator: "a" becomes 01 00 00 00 61. NUL
  // bytes inside the text are therefore kept.
  PayloadBuilder& Text(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  // The count is written as given and never checked against the entries that follow, which lets
  // the malformed cases lie about it.
  PayloadBuilder& Header(std::uint32_t count) { return U16(kPayloadVersion).U32(count); }
  PayloadBuilder& IntEntry(std::string_view key, std::uint32_t value) {
    return U8(static_cast<std::uint8_t>(ValueType::Int)).Text(key).U32(value);
  }
  Bytes Build() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Covers int, float, bool and string values, and also an empty key, a key with a NUL inside and a
// value that is a single NUL, which code relying on terminators would lose.
Table Sample() {
  return Table{{"MainMoney", std::int32_t{3500}},
               {"Steering", 0.25f},
               {"Damageable", true},
               {"Name", std::string("Ada")},
               {"", std::int32_t{-1}},
               {std::string("a\0b", 3), std::string("\0", 1)}};
}

TEST(SecureStoreFormat, PayloadRoundTripsEveryType) {
  const Table table = Sample();
  const Decoded decoded = DecodePayload(EncodePayload(table));
  ASSERT_TRUE(decoded.table) << decoded.error;
  EXPECT_EQ(*decoded.table, table);
  // An empty table must decode to a table with no entries, which differs from a failed decode,
  // where no table is set at all.
  const Decoded empty = DecodePayload(EncodePayload({}));
  ASSERT_TRUE(empty.table);
  EXPECT_TRUE(empty.table->empty());
}

// A round trip can't notice the encoder and decoder changing together, so this pins the actual
// bytes: 6 for the header, 10 for the int entry and 7 for the bool entry. The table is given with
// "b" first to show that entries are written in key order.
TEST(SecureStoreFormat, HandWrittenPayloadMatchesTheEncoder) {
  const Bytes expected = PayloadBuilder()
                             .Header(2)
                             .IntEntry("a", 7)
                             .U8(static_cast<std::uint8_t>(ValueType::Bool))
                             .Text("b")
                             .U8(1)
                             .Build();
  EXPECT_EQ(EncodePayload({{"b", true}, {"a", std::int32_t{7}}}), expected);
}

struct MalformedCase {
  const char* name;
  Bytes payload;
};

TEST(SecureStoreFormat, PayloadDecoderRejectsMalformedInput) {
  const std::uint8_t boolType = static_cast<std::uint8_t>(ValueType::Bool);
  // Most rows break one rule of an otherwise plausible payload. "Count beyond the data" promises
  // one entry but ends after the 6-byte header. The repeated and unordered keys are well-formed
  // entries, refused because keys must strictly rise.
  const MalformedCase cases[] = {
      {"empty", {}},
      {"header cut", PayloadBuilder().U16(kPayloadVersion).U8(0).Build()},
      {"unknown version", PayloadBuilder().U16(kPayloadVersion + 1).U32(0).Build()},
      {"count beyond the data", PayloadBuilder().Header(1).Build()},
      {"huge count", PayloadBuilder().Header(0xffffffffu).IntEntry("a", 1).Build()},
      {"unknown type", PayloadBuilder().Header(1).U8(9).Text("a").U32(1).Build()},
      {"type zero", PayloadBuilder().Header(1).U8(0).Text("a").U32(1).Build()},
      {"bool that is not 0 or 1", PayloadBuilder().Header(1).U8(boolType).Text("a").U8(2).Build()},
      {"key length beyond the data", PayloadBuilder().Header(1).U8(boolType).U32(1000).Build()},
      {"key length near 4 GiB",
       PayloadBuilder().Header(1).U8(boolType).U32(0xfffffff0u).U8(0).U8(0).Build()},
      {"string length beyond the data", PayloadBuilder()
                                            .Header(1)
                                            .U8(static_cast<std::uint8_t>(ValueType::String))
                                            .Text("a")
                                            .U32(50)
                                            .Build()},
      {"value cut", PayloadBuilder().Header(1).U8(1).Text("a").U16(1).Build()},
      {"repeated key", PayloadBuilder().Header(2).IntEntry("a", 1).IntEntry("a", 2).Build()},
      {"keys out of order", PayloadBuilder().Header(2).IntEntry("b", 1).IntEntry("a", 2).Build()},
      {"trailing byte", PayloadBuilder().Header(1).IntEntry("a", 1).U8(0).Build()},
      {"fewer entries than counted",
       PayloadBuilder().Header(3).IntEntry("a", 1).IntEntry("b", 1).Build()},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = DecodePayload(c.payload);
    EXPECT_FALSE(decoded.table);
    // A refusal must also give a reason, not just an unset table.
    EXPECT_FALSE(decoded.error.empty());
  }
}

TEST(SecureStoreFormat, EverySealUsesAFreshNonceAndOnlyItsKeyOpensIt) {
  const SecureKey key = SecureKey::Random();
  const auto first = EncodeFile(Sample(), key);
  const auto second = EncodeFile(Sample(), key);
  ASSERT_TRUE(first && second);
  // The table and key are the same both times, so the files can differ only through what each seal
  // adds afresh.
  EXPECT_NE(*first, *second);
  for (const Bytes& file : {*first, *second}) {
    const Decoded decoded = DecodeFile(file, key);
    ASSERT_TRUE(decoded.table) << decoded.error;
    EXPECT_EQ(*decoded.table, Sample());
  }
  const Decoded foreign = DecodeFile(*first, SecureKey::Random());
  EXPECT_FALSE(foreign.table);
  // A wrong key is reported as an authentication failure instead of being decoded into nonsense
  // values.
  EXPECT_NE(foreign.error.find("authentication"), std::string::npos);
}

TEST(SecureStoreFormat, TableTooLargeForAFileIsNotSealed) {
  // The value alone fills the whole size limit, so the key, lengths and header push the file past
  // it. EncodeFile must then return nothing, since a larger file would be refused on opening.
  const Table big{{"blob", std::string(kMaxFileBytes, 'x')}};
  EXPECT_FALSE(EncodeFile(big, SecureKey::Random()));
}

}  // namespace
}  // namespace gh::secure_store
