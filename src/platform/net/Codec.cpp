/*
 * Turns a Message into bytes and back: two magic bytes, a protocol version and a message id,
 * followed by one msgpack array holding the fields. Counting, writing and reading are three
 * visitors with the same set of methods, and WalkFields drives each of them over a record, so the
 * field order is defined in one place. On the way in, Decode checks the header, unpacks the body
 * under size limits and picks a body decoder by id; the Reader then checks type, range and length
 * field by field. The first error text stops the remaining reads and goes back to the caller in
 * the DecodeResult.
 */
#include "platform/net/Codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include <msgpack.hpp>

#include "platform/core/Log.h"
#include "platform/net/Utf8.h"

namespace gh::net {
namespace {

// The msgpack array slots a record's field list takes (a vector three, a rotation four).
class SlotCounter {
 public:
  // Walks the fields once just to count them, because msgpack needs the array length before its
  // first element. A record with one integer, one vector and one rotation takes 1 + 3 + 4 = 8
  // slots.
  template <typename T>
  static std::uint32_t Of(const T& record) {
    SlotCounter counter;
    WalkFields(counter, record);
    return counter.slots_;
  }

  void Int(const auto&, auto...) { ++slots_; }
  void Bool(bool) { ++slots_; }
  void Text(const std::string&, std::size_t) { ++slots_; }
  void Bytes(const std::vector<std::uint8_t>&, std::size_t) { ++slots_; }
  void Vec3(const glm::vec3&) { slots_ += 3; }
  void Rotation(const glm::quat&) { slots_ += 4; }
  void Table(const PropertyTable&) { ++slots_; }
  void Values(const std::vector<Value>&) { ++slots_; }
  void Strings(const std::vector<std::string>&, std::size_t, std::size_t) { ++slots_; }
  // A nested record is a single slot in its parent, since it is written as an array of its own
  // with its own count.
  void Record(const auto&) { ++slots_; }
  void List(const auto&, std::size_t) { ++slots_; }

 private:
  std::uint32_t slots_ = 0;
};

// ---------------------------------------------------------------- encoding

struct ByteSink {
  std::vector<std::uint8_t>* out;
  // The packer calls this for each piece it produces. Bytes are appended, so whatever the vector
  // already holds, such as the message header, stays in front.
  void write(const char* data, std::size_t size) {
    out->insert(out->end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + size);
  }
};

// Writes a record as a msgpack array of its fields; the limits are the decoder's business.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : sink_{&out}, pk_(sink_) {}

  template <typename T>
  void Record(const T& record) {
    // The count must equal the number of msgpack objects the walk then writes; otherwise the array
    // would end too early or swallow what follows it.
    pk_.pack_array(SlotCounter::Of(record));
    WalkFields(*this, record);
  }
  template <typename T>
  void List(const std::vector<T>& records, std::size_t) {
    pk_.pack_array(static_cast<std::uint32_t>(records.size()));
    for (const T& r : records) Record(r);
  }
  template <typename T>
  void Int(const T& v, auto...) {
    // Enums and all integer widths go through int64, and the packer picks the shortest form for
    // the value, so 5 takes one byte whatever the field's type.
    pk_.pack_int64(static_cast<std::int64_t>(v));
  }
  void Bool(bool v) { v ? pk_.pack_true() : pk_.pack_false(); }
  void Text(const std::string& s, std::size_t) { Str(s); }
  void Bytes(const std::vector<std::uint8_t>& b, std::size_t) {
    pk_.pack_bin(static_cast<std::uint32_t>(b.size()));
    pk_.pack_bin_body(reinterpret_cast<const char*>(b.data()),
                      static_cast<std::uint32_t>(b.size()));
  }
  void Vec3(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Rotation(const glm::quat& q) {
    // The components are named one by one, which fixes the wire order as x, y, z, w however glm
    // stores a quaternion; Reader::Rotation reads them in the same order.
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
  }
  void Table(const PropertyTable& t) {
    pk_.pack_map(static_cast<std::uint32_t>(t.Size()));
    for (const auto& [key, value] : t) {
      Str(key);
      Val(value);
    }
  }
  void Values(const std::vector<Value>& values) {
    pk_.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const Value& v : values) Val(v);
  }
  void Strings(const std::vector<std::string>& list, std::size_t, std::size_t) {
    pk_.pack_array(static_cast<std::uint32_t>(list.size()));
    for (const std::string& s : list) Str(s);
  }

 private:
  // Written by hand: the packer stores whole-numbered floats as integers, which would
  // lose the value's kind.
  void Float(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // The msgpack float 32 tag followed by the bits, highest byte first: 1.0f has the bits
    // 3f800000 and becomes ca 3f 80 00 00. It goes straight to the sink, in sequence with what the
    // packer writes there.
    const char raw[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits)};
    sink_.write(raw, sizeof raw);
  }
  void Str(std::string_view s) {
    pk_.pack_str(static_cast<std::uint32_t>(s.size()));
    pk_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
  }
  void Val(const Value& v) {
    // Each accessor is dereferenced only under its matching kind. Int and Float get different
    // msgpack tags, which is how DecodeValue tells 1 from 1.0 on the other side.
    switch (v.Kind()) {
      case ValueKind::Null:
        pk_.pack_nil();
        break;
      case ValueKind::Bool:
        Bool(*v.AsBool());
        break;
      case ValueKind::Int:
        Int(*v.AsInt());
        break;
      case ValueKind::Float:
        Float(*v.AsFloat());
        break;
      case ValueKind::String:
        Str(*v.AsString());
        break;
    }
  }

  // Must stay declared before pk_, which is constructed from it and keeps a reference to it.
  ByteSink sink_;
  msgpack::packer<ByteSink> pk_;
};

// ---------------------------------------------------------------- decoding

// The range of an integer field's type (of its underlying type for an enum).
template <typename T>
using IntegerOf = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                              std::type_identity<T>>::type;
// These are the bounds Int uses when a field passes none: a uint8_t field takes 0 to 255, and an
// enum takes whatever its underlying type can hold, not just its named values.
template <typename T>
constexpr std::int64_t kLowest = std::numeric_limits<IntegerOf<T>>::min();
template <typename T>
constexpr std::int64_t kHighest = std::numeric_limits<IntegerOf<T>>::max();

// Reads the fields of one msgpack array in order; the first failure is kept in `error`,
// and every read after it does nothing.
class Reader {
 public:
  // Nested readers share one error string, so a failure deep inside a record also stops the
  // readers around it. If an error is already set, the reader stays empty. The field count must
  // match exactly; surplus fields are refused just like missing ones.
  Reader(const msgpack::object& obj, std::size_t fields, std::string& error) : error_(error) {
    if (!Ok()) return;
    if (obj.type != msgpack::type::ARRAY) {
      Fail("expected an array");
    } else if (obj.via.array.size != fields) {
      Fail("expected " + std::to_string(fields) + " fields, got " +
           std::to_string(obj.via.array.size));
    } else {
      // Borrowed from the unpacked object, which has to outlive this reader.
      items_ = obj.via.array.ptr;
      size_ = obj.via.array.size;
    }
  }

  bool Ok() const { return error_.empty(); }

  // Fills `record` from `obj`, an array of exactly its fields.
  template <typename T>
  static bool Read(const msgpack::object& obj, T& record, std::string& error) {
    // The expected count is taken from a record that has not been filled yet, while the writer
    // counts a filled one, so a record's slot count must not depend on its contents.
    Reader r(obj, SlotCounter::Of(record), error);
    if (r.Ok()) WalkFields(r, record);
    return r.Ok();
  }

  template <typename T>
  void Record(T& out) {
    const msgpack::object* o = Next();
    // The nested reader starts its own index at zero, so a field number in the error text counts
    // within the nested record.
    if (o != nullptr) Read(*o, out, error_);
  }
  template <typename T>
  void List(std::vector<T>& out, std::size_t maxCount) {
    const msgpack::object* list = ListOf(maxCount);
    if (list == nullptr) return;
    // The length has passed the maxCount check in ListOf by now, which bounds this allocation.
    out.resize(list->via.array.size);
    for (std::uint32_t i = 0; i < list->via.array.size; ++i) {
      if (!Read(list->via.array.ptr[i], out[i], error_)) return;
    }
  }
  template <typename T>
  void Int(T& out, std::int64_t min = kLowest<T>, std::int64_t max = kHighest<T>) {
    std::int64_t v = 0;
    // The range test runs on the 64-bit value before the cast: 300 for a uint8_t field with
    // default bounds is refused, not cut down to 44. On failure the field keeps its old value.
    if (Integer(v, min, max)) out = static_cast<T>(v);
  }
  void Bool(bool& out) {
    const msgpack::object* o = Next();
    if (o == nullptr) return;
    if (o->type != msgpack::type::BOOLEAN) {
      Fail("expected a bool");
      return;
    }
    out = o->via.boolean;
  }
  void Text(std::string& out, std::size_t maxBytes) {
    const msgpack::object* o = Next();
    if (o != nullptr) DecodeString(*o, out, maxBytes);
  }
  void Bytes(std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    const msgpack::object* o = Next();
    if (o == nullptr) return;
    if (o->type != msgpack::type::BIN) {
      Fail("expected bytes");
    } else if (o->via.bin.size > maxBytes) {
      Fail("payload too large");
    } else {
      const auto* p = reinterpret_cast<const std::uint8_t*>(o->via.bin.ptr);
      // Copies the bytes, since the msgpack object merely points into the input buffer, which may
      // be gone once Decode has returned.
      out.assign(p, p + o->via.bin.size);
    }
  }
  void Vec3(glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Rotation(glm::quat& q) {
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
    // After a failed read some components may not have come from the input, so their length would
    // mean nothing.
    if (!Ok()) return;
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The bounds apply to the squared length, so lengths from about 0.71 to 1.22 pass and an
    // all-zero rotation is refused. The value is kept as received, not normalized.
    if (len2 < 0.5f || len2 > 1.5f) Fail("rotation is not a unit quaternion");
  }
  void Table(PropertyTable& out) {
    const msgpack::object* o = Next();
    if (o == nullptr) return;
    if (o->type != msgpack::type::MAP) {
      Fail("expected a table");
      return;
    }
    // The entry count is tested before the loop, and key and string lengths as each entry is read,
    // so the total size test at the end runs on a table that is already bounded.
    if (o->via.map.size > Limits::kMaxTableEntries) {
      Fail("table has too many entries");
      return;
    }
    out.Clear();
    for (std::uint32_t i = 0; i < o->via.map.size; ++i) {
      const msgpack::object_kv& kv = o->via.map.ptr[i];
      std::string key;
      if (!DecodeString(kv.key, key, Limits::kMaxKeyBytes)) return;
      if (key.empty()) {
        Fail("empty table key");
        return;
      }
      Value value;
      if (!DecodeValue(kv.val, value)) return;
      // A msgpack map can carry the same key twice. Refusing that keeps the result from depending
      // on which entry would win.
      if (out.Contains(key)) {
        Fail("duplicate table key");
        return;
      }
      out.Set(std::move(key), std::move(value));
    }
    if (out.BudgetBytes() > Limits::kMaxTableBytes) Fail("table too large");
  }
  void Values(std::vector<Value>& out) {
    const msgpack::object* o = ListOf(Limits::kMaxValues);
    if (o == nullptr) return;
    out.clear();
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
      Value v;
      if (!DecodeValue(o->via.array.ptr[i], v)) return;
      // Adds up the cost of all values, because many strings that are each within their own limit
      // can still be too much together.
      bytes += v.BudgetBytes();
      out.push_back(std::move(v));
    }
    if (bytes > Limits::kMaxTableBytes) Fail("data too large");
  }
  void Strings(std::vector<std::string>& out, std::size_t maxCount, std::size_t maxBytes) {
    const msgpack::object* o = ListOf(maxCount);
    if (o == nullptr) return;
    out.clear();
    for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
      std::string s;
      if (!DecodeString(o->via.array.ptr[i], s, maxBytes)) return;
      out.push_back(std::move(s));
    }
  }

 private:
  bool Fail(const std::string& what) {
    // Next moves index_ on before a value is checked, so a bad first field is reported as "field
    // 1", and a body of the wrong shape as "field 0". Later failures leave the first text in
    // place.
    if (error_.empty()) error_ = "field " + std::to_string(index_) + ": " + what;
    return false;
  }
  // Returns null after any failure, which is what turns the remaining reads of a walk into no-ops.
  // Callers just return on null, as the error is already set.
  const msgpack::object* Next() {
    if (!Ok()) return nullptr;
    // The constructor has matched the array size to the slot count, so this is reached when a walk
    // reads more slots than SlotCounter counted for the record.
    if (index_ >= size_) {
      Fail("missing field");
      return nullptr;
    }
    return &items_[index_++];
  }
  // The next field as an array of at most maxCount elements (the caller walks it).
  const msgpack::object* ListOf(std::size_t maxCount) {
    const msgpack::object* o = Next();
    if (o == nullptr) return nullptr;
    if (o->type != msgpack::type::ARRAY) {
      Fail("expected a list");
      return nullptr;
    }
    if (o->via.array.size > maxCount) {
      Fail("list too long");
      return nullptr;
    }
    return o;
  }
  void Float(float& out) {
    const msgpack::object* o = Next();
    if (o != nullptr) DecodeFloat(*o, out);
  }
  bool Integer(std::int64_t& out, std::int64_t min, std::int64_t max) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    if (o->type == msgpack::type::POSITIVE_INTEGER) {
      // Compared as unsigned before the cast, since a value of 2^63 or more would turn negative in
      // an int64 and be judged by the wrong bound.
      if (o->via.u64 > static_cast<std::uint64_t>(max)) return Fail("integer out of range");
      out = static_cast<std::int64_t>(o->via.u64);
    } else if (o->type == msgpack::type::NEGATIVE_INTEGER) {
      out = o->via.i64;
    } else {
      return Fail("expected an integer");
    }
    if (out < min || out > max) return Fail("integer out of range");
    return true;
  }
  bool DecodeFloat(const msgpack::object& o, float& out) {
    // Integers and 64-bit floats are refused too, matching Writer::Float, which emits nothing but
    // the 32-bit form. The unpacker holds both float sizes in f64, so the cast below gives back
    // the value that was sent.
    if (o.type != msgpack::type::FLOAT32) return Fail("expected a float");
    out = static_cast<float>(o.via.f64);
    // NaN and infinity stop here, so they do not reach code that compares or adds these numbers.
    if (!std::isfinite(out)) return Fail("float is not finite");
    return true;
  }
  bool DecodeString(const msgpack::object& o, std::string& out, std::size_t maxBytes) {
    if (o.type != msgpack::type::STR) return Fail("expected a string");
    // The limit counts bytes, not characters, and is applied before the string is copied out of
    // the input.
    if (o.via.str.size > maxBytes) return Fail("string too long");
    out.assign(o.via.str.ptr, o.via.str.size);
    if (!IsValidUtf8(out)) return Fail("string is not UTF-8");
    return true;
  }
  bool DecodeValue(const msgpack::object& o, Value& out) {
    switch (o.type) {
      case msgpack::type::NIL:
        out = Value();
        return true;
      case msgpack::type::BOOLEAN:
        out = Value(o.via.boolean);
        return true;
      case msgpack::type::POSITIVE_INTEGER:
        // Values are 32-bit, so 2147483647 is accepted and 2147483648 is an error instead of
        // wrapping to a negative number.
        if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
          return Fail("integer value out of range");
        out = Value(static_cast<std::int32_t>(o.via.u64));
        return true;
      case msgpack::type::NEGATIVE_INTEGER:
        if (o.via.i64 < std::numeric_limits<std::int32_t>::min())
          return Fail("integer value out of range");
        out = Value(static_cast<std::int32_t>(o.via.i64));
        return true;
      case msgpack::type::FLOAT32: {
        float f = 0.0f;
        if (!DecodeFloat(o, f)) return false;
        out = Value(f);
        return true;
      }
      case msgpack::type::STR: {
        std::string s;
        if (!DecodeString(o, s, Limits::kMaxStringValueBytes)) return false;
        out = Value(std::move(s));
        return true;
      }
      default:
        // Arrays, maps, bins, ext and 64-bit floats all end up here, so a value cannot nest
        // another container.
        return Fail("unsupported value type");
    }
  }

  const msgpack::object* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t index_ = 0;
  std::string& error_;
};

template <typename T>
DecodeResult DecodeAs(const msgpack::object& body) {
  DecodeResult result;
  T message;
  // The message is moved into the result only when every field was read. A half-filled one is
  // dropped here, which is why the reader need not undo partial writes.
  if (Reader::Read(body, message, result.error)) {
    result.message = std::move(message);
  } else if (result.error.empty()) {
    result.error = "malformed body";
  }
  return result;
}

// The body decoder of every wire id, from the Message variant (null: no such message).
using BodyDecoder = DecodeResult (*)(const msgpack::object&);
constexpr auto kBodyDecoders = []<std::size_t... I>(std::index_sequence<I...>) {
  // One slot for each possible uint8_t id, so the lookup in DecodeBody needs no bounds check; ids
  // without a message stay null. Ids must be unique across the variant, as a later alternative
  // would overwrite an earlier one.
  std::array<BodyDecoder, 256> table{};
  ((table[std::variant_alternative_t<I, Message>::kInfo.id] =
        &DecodeAs<std::variant_alternative_t<I, Message>>),
   ...);
  return table;
}
(std::make_index_sequence<std::variant_size_v<Message>>{});

DecodeResult DecodeBody(std::uint8_t id, const msgpack::object& body) {
  if (const BodyDecoder decode = kBodyDecoders[id]) return decode(body);
  return {std::nullopt, "unknown message type " + std::to_string(id)};
}

// msgpack refuses any container or string larger than the largest the decoder accepts
// anywhere, plus one: the refusal comes before anything is allocated for it, and input
// just over one of the decoder's limits still reaches the decoder, whose checks name it.
msgpack::unpack_limit UnpackLimit() {
  // A new list or string limit larger than these has to be added here, or msgpack refuses the
  // input before the decoder sees it. If the largest list limit were 100, a list of 101 would
  // still reach ListOf and fail as "list too long", while 102 would make the unpacker throw.
  constexpr std::size_t kArray =
      std::max({Limits::kMaxRoomListEntries, Limits::kMaxStatesPerBatch, Limits::kMaxPlayersInRoom,
                Limits::kMaxValues, Limits::kMaxLobbyProperties, Limits::kMaxStatesPerMessage});
  constexpr std::size_t kStr =
      std::max({Limits::kMaxMessageTextBytes, Limits::kMaxStringValueBytes, Limits::kMaxNameBytes,
                Limits::kMaxVersionBytes, Limits::kMaxRegionBytes, Limits::kMaxKeyBytes});
  return msgpack::unpack_limit(/*array=*/kArray + 1, /*map=*/Limits::kMaxTableEntries + 1,
                               /*str=*/kStr + 1, /*bin=*/Limits::kMaxStatePayloadBytes + 1,
                               /*ext=*/0, /*depth=*/6);
}

// Strings and bins point into the input instead of being copied into the zone.
bool ReferenceInput(msgpack::type::object_type, std::size_t, void*) {
  // The input must therefore stay in place until the reader has copied out the strings and bins it
  // keeps, which happens before Decode returns.
  return true;
}

}  // namespace

std::vector<std::uint8_t> Codec::Encode(const Message& message) {
  std::vector<std::uint8_t> out;
  EncodeInto(message, out);
  return out;
}

void Codec::EncodeInto(const Message& message, std::vector<std::uint8_t>& out) {
  // Appends without clearing, so the caller decides what comes before the message. The order of
  // these four bytes must match the indexes Decode reads.
  out.push_back(kMagic0);
  out.push_back(kMagic1);
  out.push_back(kProtocolVersion);
  out.push_back(InfoOf(message).id);
  Writer w(out);
  std::visit([&w](const auto& m) { w.Record(m); }, message);
}

DecodeResult Codec::Decode(std::span<const std::uint8_t> bytes) {
  // Both size checks come before any byte is looked at, so the indexing below stays inside the
  // span.
  if (bytes.size() < kHeaderBytes) return {std::nullopt, "truncated header"};
  if (bytes.size() > Limits::kMaxMessageBytes) return {std::nullopt, "message too large"};
  if (bytes[0] != kMagic0 || bytes[1] != kMagic1) return {std::nullopt, "bad magic"};
  if (bytes[2] != kProtocolVersion) {
    return {std::nullopt, "protocol version " + std::to_string(bytes[2]) + ", expected " +
                              std::to_string(kProtocolVersion)};
  }
  const std::uint8_t id = bytes[3];
  const char* body = reinterpret_cast<const char*>(bytes.data() + kHeaderBytes);
  const std::size_t size = bytes.size() - kHeaderBytes;
  try {
    static const msgpack::unpack_limit limit = UnpackLimit();
    // One zone per thread, cleared for each message: decoding allocates nothing when the
    // message fits its first chunk. Nothing decoded keeps pointers into it.
    thread_local msgpack::zone zone;
    // Ends the life of the objects unpacked by the previous call on this thread.
    zone.clear();
    std::size_t offset = 0;
    const msgpack::object body_object =
        msgpack::unpack(zone, body, size, offset, ReferenceInput, nullptr, limit);
    // The body must be exactly one msgpack object that fills the rest of the input; offset is
    // where parsing stopped.
    if (offset != size) {
      return {std::nullopt, offset == 0 ? "truncated body" : "trailing bytes after body"};
    }
    DecodeResult result = DecodeBody(id, body_object);
    // Puts the message name in front, giving the name followed by, for example, "field 2: expected
    // a bool".
    if (!result.Ok()) result.error = std::string(MessageName(id)) + ": " + result.error;
    return result;
  } catch (const std::exception& e) {
    // The unpacker reports broken or oversized input by throwing. Turning that into an error
    // result gives callers one way to handle all rejected input.
    return {std::nullopt, std::string("malformed body: ") + e.what()};
  } catch (...) {
    return {std::nullopt, "malformed body"};
  }
}

DecodeResult Codec::Decode(std::span<const std::uint8_t> bytes, std::string_view source) {
  DecodeResult result = Decode(bytes);
  // Logs the size, source and reason but not the content, and hands back the same result as the
  // plain overload.
  if (!result.Ok()) {
    Log::Warning("net: rejected ", bytes.size(), "-byte message from ", source, ": ", result.error);
  }
  return result;
}

std::size_t Codec::RelayedStateBytes(const RelayedState& state) {
  // Worked out from the payload size without encoding anything: a 100-byte payload counts as 116.
  return state.payload.size() + 16;  // array header, two ints, bin header (upper bound)
}

}  // namespace gh::net
