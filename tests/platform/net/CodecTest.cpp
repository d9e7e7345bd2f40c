// Round trips of every message type through the shared codec, the typed values of
// property tables, and the limits the decoder enforces.
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include "WireSamples.h"
#include "platform/net/Codec.h"
#include "platform/net/Utf8.h"

namespace gh::net {
namespace {

TEST(CodecTest, EveryMessageTypeRoundTripsUnchanged) {
  const std::vector<Message> messages = OneOfEach();
  // Ties the samples to the Message variant: a type added there without a sample makes the counts
  // differ and stops the test.
  ASSERT_EQ(messages.size(), std::variant_size_v<Message>);
  for (const Message& m : messages) {
    const std::vector<std::uint8_t> bytes = Codec::Encode(m);
    const DecodeResult r = Codec::Decode(bytes);
    ASSERT_TRUE(r.Ok()) << InfoOf(m).name << ": " << r.error;
    // The id is checked apart from the content, so a message that came back as another type is
    // reported as such.
    EXPECT_EQ(InfoOf(*r.message).id, InfoOf(m).id);
    EXPECT_TRUE(*r.message == m) << InfoOf(m).name;
  }
}

TEST(CodecTest, TableValuesKeepTheirKinds) {
  // One table with values of several kinds goes through a full encode and decode, so the checks
  // below see what a receiver would see.
  const DecodeResult r = Codec::Decode(Codec::Encode(PlayerProperties{1, MixedTable(), false}));
  ASSERT_TRUE(r.Ok()) << r.error;
  const PropertyTable& t = std::get<PlayerProperties>(*r.message).properties;
  EXPECT_EQ(t.Find("zero_f")->Kind(), ValueKind::Float);  // 0.0f is not read back as 0
  EXPECT_EQ(t.Find("zero_i")->Kind(), ValueKind::Int);
  EXPECT_EQ(t.Find("b")->Kind(), ValueKind::Bool);
  EXPECT_EQ(t.Find("password")->Kind(), ValueKind::Null);
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest int32 cannot be
  // written as one negated int literal.
  EXPECT_EQ(t.GetInt("neg"), -2147483647 - 1);
  // The getters do not convert: asking for a float where an int is stored gives nothing, and the
  // other way round.
  EXPECT_FALSE(t.GetFloat("i").has_value());
  EXPECT_FALSE(t.GetInt("f").has_value());
  EXPECT_EQ(t.GetString("s"), "text");
}

// Builds a raw message with the given type and a msgpack body written by `body`.
template <typename F>
std::vector<std::uint8_t> Raw(std::uint8_t id, F body) {
  // Writes the body by hand instead of through Codec::Encode, so that a test can send shapes the
  // message types cannot express. The body need not be complete or correct.
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  body(pk);
  // The header is four bytes: two magic bytes, the protocol version and the message type. The
  // msgpack body follows directly.
  std::vector<std::uint8_t> out = {kMagic0, kMagic1, kProtocolVersion, id};
  out.insert(out.end(), buffer.data(), buffer.data() + buffer.size());
  return out;
}

struct RejectCase {
  const char* name;
  // Compared as a whole, so rewording an error in the decoder means changing it here too.
  const char* reason;  // the decoder's error, exactly
  std::vector<std::uint8_t> bytes;
};

TEST(CodecTest, RejectsMalformedInputWithAnError) {
  using Pk = msgpack::packer<msgpack::sbuffer>;
  const std::string longName(Limits::kMaxNameBytes + 1, 'n');
  // A valid message; each copy below spoils one thing in it, so the error can only come from that.
  std::vector<std::uint8_t> good = Codec::Encode(JoinRoom{"room"});
  std::vector<std::uint8_t> badMagic = good;
  badMagic[0] = 'X';
  std::vector<std::uint8_t> newerVersion = good;
  // The expected text in the table names versions 2 and 1, so it has to change together with
  // kProtocolVersion.
  newerVersion[2] = kProtocolVersion + 1;
  std::vector<std::uint8_t> trailing = good;
  // 0xc0 is msgpack's nil, a complete value by itself: even well-formed data after the body is
  // refused.
  trailing.push_back(0xc0);
  // Cuts into the text "room": the string still claims 4 bytes but only 2 are left.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 2);

  // In the expected errors, field 0 is the outer array itself, and the fields within it count from
  // 1.
  std::vector<RejectCase> cases = {
      {"empty", "truncated header", {}},
      {"short header", "truncated header", {kMagic0, kMagic1}},
      {"bad magic", "bad magic", badMagic},
      {"other protocol version", "protocol version 2, expected 1", newerVersion},
      {"trailing bytes", "trailing bytes after body", trailing},
      {"truncated body", "malformed body: insufficient bytes", truncated},
      {"unknown type", "Unknown: unknown message type 200",
       Raw(200, [](Pk& p) { p.pack_array(0); })},
      {"body not an array", "JoinRoom: field 0: expected an array",
       Raw(JoinRoom::kInfo.id, [](Pk& p) { p.pack("room"); })},
      {"missing field", "JoinRoom: field 0: expected 1 fields, got 0",
       Raw(JoinRoom::kInfo.id, [](Pk& p) { p.pack_array(0); })},
      {"extra field", "JoinRoom: field 0: expected 1 fields, got 2",
       Raw(JoinRoom::kInfo.id,
           [](Pk& p) {
             p.pack_array(2);
             p.pack("a");
             p.pack("b");
           })},
      {"wrong field type", "JoinRoom: field 1: expected a string",
       Raw(JoinRoom::kInfo.id,
           [](Pk& p) {
             // The count is right, so the check of the array passes and the wrong type of the
             // first field is what gets reported.
             p.pack_array(1);
             p.pack(5);
           })},
      {"name too long", "JoinRoom: field 1: string too long",
       Raw(JoinRoom::kInfo.id,
           [&](Pk& p) {
             p.pack_array(1);
             p.pack(longName);
           })},
      {"invalid utf8", "JoinRoom: field 1: string is not UTF-8",
       Raw(JoinRoom::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             // 0xff and 0xfe do not occur anywhere in UTF-8.
             p.pack(std::string("\xff\xfe"));
           })},
      {"float64 value", "SetRoomProperties: field 1: unsupported value type",
       Raw(SetRoomProperties::kInfo.id,
           [](Pk& p) {
             // The body is an array with one field, and that field is the property table, sent as
             // a map.
             p.pack_array(1);
             p.pack_map(1);
             p.pack("k");
             p.pack_double(1.5);  // whole doubles are packed as ints
           })},
      {"int beyond int32", "SetRoomProperties: field 1: integer value out of range",
       Raw(SetRoomProperties::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             p.pack_map(1);
             p.pack("k");
             // 2 to the power of 40 is far above 2147483647, the largest int32. It must be
             // refused, not cut down to fit.
             p.pack_int64(1LL << 40);
           })},
      {"nested table value", "SetRoomProperties: field 1: unsupported value type",
       Raw(SetRoomProperties::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             p.pack_map(1);
             p.pack("k");
             p.pack_array(0);
           })},
      {"too many table entries", "SetRoomProperties: field 1: table has too many entries",
       Raw(SetRoomProperties::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             // The header claims one entry more than allowed, and the loop with <= writes exactly
             // that many. The keys all differ, so the check for duplicates cannot be what refuses
             // the table.
             p.pack_map(Limits::kMaxTableEntries + 1);
             for (std::size_t i = 0; i <= Limits::kMaxTableEntries; ++i) {
               p.pack("k" + std::to_string(i));
               p.pack(1);
             }
           })},
      {"duplicate key", "SetRoomProperties: field 1: duplicate table key",
       Raw(SetRoomProperties::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             p.pack_map(2);
             p.pack("k");
             p.pack(1);
             p.pack("k");
             p.pack(2);
           })},
      {"state payload too large", "SendState: field 2: payload too large",
       Raw(SendState::kInfo.id,
           [](Pk& p) {
             // Three levels: the message's fields, the list of states, and one state made of an id
             // and its payload.
             p.pack_array(1);
             p.pack_array(1);
             p.pack_array(2);
             p.pack(1001);
             const std::vector<char> big(Limits::kMaxStatePayloadBytes + 1, 0);
             p.pack_bin(static_cast<std::uint32_t>(big.size()));
             p.pack_bin_body(big.data(), static_cast<std::uint32_t>(big.size()));
           })},
      {"too many states", "SendState: field 1: list too long",
       Raw(SendState::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             p.pack_array(Limits::kMaxStatesPerMessage + 1);
             for (std::size_t i = 0; i <= Limits::kMaxStatesPerMessage; ++i) {
               p.pack_array(2);
               p.pack(1001);
               // The payloads are empty, so the number of states is the only limit this message
               // breaks.
               p.pack_bin(0);
             }
           })},
      {"non-finite position", "Instantiate: field 4: float is not finite",
       Raw(Instantiate::kInfo.id,
           [](Pk& p) {
             // 11 fields: id, name, one integer, 3 floats of position, 4 of rotation and the data
             // list. The NaN is the first position float and so the fourth field, as the error
             // says.
             p.pack_array(11);
             p.pack(1001);
             p.pack("Car");
             p.pack(0);
             p.pack_float(std::numeric_limits<float>::quiet_NaN());
             for (int i = 0; i < 2; ++i) p.pack_float(0.0f);
             for (float f : {0.0f, 0.0f, 0.0f, 1.0f}) p.pack_float(f);
             p.pack_array(0);
           })},
      {"unknown receiver group", "RaiseEvent: field 2: integer out of range",
       Raw(RaiseEvent::kInfo.id,
           [](Pk& p) {
             p.pack_array(4);
             p.pack(1);
             // 9 is not a value of the receiver group and must not be turned into one.
             p.pack(9);
             p.pack(0);
             p.pack_array(0);
           })},
      {"ext type", "malformed body: ext size overflow",
       Raw(JoinRoom::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             // One byte is enough: the unpacker refuses an ext value by its size, before the
             // decoder looks at any field.
             p.pack_ext(1, 1);
             p.pack_ext_body("x", 1);
           })},
  };
  // msgpack's unpack limits sit one above the decoder's largest: anything beyond that is
  // refused before it is allocated, whatever the decoder would have said.
  const std::vector<RejectCase> unpackLimits = {
      {"huge table claimed", "malformed body: map size overflow",
       Raw(SetRoomProperties::kInfo.id,
           [](Pk& p) {
             p.pack_array(1);
             // Claims 1073741824 entries and sends none. The error is about the size and not about
             // missing bytes, so the claim is judged before the entries are read.
             p.pack_map(1u << 30);
           })},
      {"string beyond every limit", "malformed body: str size overflow",
       Raw(ConnectRefused::kInfo.id,
           [](Pk& p) {
             p.pack_array(2);
             p.pack(0);
             // Two over the text limit is also past the unpacker's limit, so msgpack refuses it.
             // The next case is one byte shorter, gets through the unpacker and is refused by the
             // decoder with its own error.
             p.pack(std::string(Limits::kMaxMessageTextBytes + 2, 'x'));
           })},
      {"message text one too long", "ConnectRefused: field 2: string too long",
       Raw(ConnectRefused::kInfo.id,
           [](Pk& p) {
             p.pack_array(2);
             p.pack(0);
             p.pack(std::string(Limits::kMaxMessageTextBytes + 1, 'x'));
           })},
  };
  // Both groups go through the same loop: whichever layer refuses the input, the caller gets a
  // failed result with a reason.
  cases.insert(cases.end(), unpackLimits.begin(), unpackLimits.end());
  for (const RejectCase& c : cases) {
    const DecodeResult r = Codec::Decode(c.bytes);
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_EQ(r.error, c.reason) << c.name;
  }
}

TEST(CodecTest, RejectsOversizedMessageBeforeParsing) {
  // One byte over the limit with a correct header, so that the size is the first thing wrong. The
  // zeros after it are no valid JoinRoom body, and the error shows that they were not parsed.
  std::vector<std::uint8_t> bytes(Limits::kMaxMessageBytes + 1, 0);
  bytes[0] = kMagic0;
  bytes[1] = kMagic1;
  bytes[2] = kProtocolVersion;
  bytes[3] = JoinRoom::kInfo.id;
  EXPECT_EQ(Codec::Decode(bytes).error, "message too large");
}

TEST(CodecTest, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("Gr\xc3\xbc\xc3\x9f"));
  EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x9a\x97"));
  // NUL is valid UTF-8, and utf8::IsValid accepts it, but this check refuses it. The length is
  // given because the text would otherwise end at the NUL and pass as "a".
  EXPECT_FALSE(IsValidUtf8(std::string("a\0b", 3)));
  EXPECT_FALSE(IsValidUtf8("\xc3"));              // cut short
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
}

}  // namespace
}  // namespace gh::net
