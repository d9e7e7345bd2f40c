/*
 * Turns network messages into bytes and back, refusing input that breaks the format or its limits.
 * A message is a header of two magic bytes, protocol version and type, followed by one msgpack
 * array holding the fields by position. Encoding visits the message variant and picks a Write
 * overload; decoding checks the header, unpacks the body, switches on the type byte and runs the
 * matching Read overload through Reader. No field names travel, so Write and Read of a type must
 * agree on field count and order. A failed decode yields error text and no message.
 */
#include "platform/net/Codec.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <sstream>

#include <msgpack.hpp>

#include "platform/core/Log.h"
#include "platform/net/Utf8.h"

namespace gh::net {
namespace {

// ---------------------------------------------------------------- encoding

struct ByteSink {
  // Not owned; the vector must outlive the Writer that holds this sink.
  std::vector<std::uint8_t>* out;
  // The packer calls this for each piece it emits. Bytes go on the end, so the header already in
  // the vector stays in front.
  void write(const char* data, std::size_t size) {
    out->insert(out->end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + size);
  }
};

// Gives each kind of field one wire form on top of the msgpack packer. It does not count what is
// written: after Array(n) the caller must write exactly n elements, or the following fields are
// taken for part of the wrong array.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : sink_{&out}, pk_(sink_) {}

  void Array(std::uint32_t n) { pk_.pack_array(n); }
  // The packer picks the shortest form that fits: 5 takes one byte, 300 takes three. The reading
  // side therefore checks the value and not the encoded width.
  void Int(std::int64_t v) { pk_.pack_int64(v); }
  void Bool(bool v) { v ? pk_.pack_true() : pk_.pack_false(); }
  // Written by hand: the packer stores whole-numbered floats as integers, which would
  // lose the value's kind.
  void Float(float v) {
    // Copying the bits with memcpy avoids an aliasing violation. 0xca is the msgpack mark for a
    // 32-bit float, and the four bytes follow with the highest first: 1.0f is 0x3f800000 and goes
    // out as ca 3f 80 00 00.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const char raw[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits)};
    sink_.write(raw, sizeof raw);
  }
  // Header and body are separate packer calls; both need the same length, in bytes and not in
  // characters.
  void Str(std::string_view s) {
    pk_.pack_str(static_cast<std::uint32_t>(s.size()));
    pk_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
  }
  // Uses the bin type, not str, because Reader::Bytes accepts nothing else and strings are held to
  // UTF-8.
  void Bytes(std::span<const std::uint8_t> b) {
    pk_.pack_bin(static_cast<std::uint32_t>(b.size()));
    pk_.pack_bin_body(reinterpret_cast<const char*>(b.data()),
                      static_cast<std::uint32_t>(b.size()));
  }
  // The kind travels only as the msgpack type tag, from which DecodeValue restores it. Switching
  // on Kind first ensures that the accessor being dereferenced is the one that holds a value.
  void Val(const Value& v) {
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
  // The map header announces the number of pairs, so one key and one value must follow for each
  // entry.
  void Table(const PropertyTable& t) {
    pk_.pack_map(static_cast<std::uint32_t>(t.Size()));
    for (const auto& [key, value] : t) {
      Str(key);
      Val(value);
    }
  }
  void Values(const std::vector<Value>& values) {
    Array(static_cast<std::uint32_t>(values.size()));
    for (const Value& v : values) Val(v);
  }
  void Strings(const std::vector<std::string>& list) {
    Array(static_cast<std::uint32_t>(list.size()));
    for (const std::string& s : list) Str(s);
  }
  // Has no array header of its own: the three floats are separate fields of the enclosing record
  // and count as 3 in its Array call.
  void Vec3(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  // Counts as four fields, in the order x, y, z, w. Reader::Quat fills the members in that same
  // order.
  void Quat(const glm::quat& q) {
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
  }
  // Sends the enumerator's number, so renumbering an enum changes the wire format, and a new
  // enumerator may need a wider range in the matching Read.
  template <typename E>
  void Enum(E e) {
    Int(static_cast<std::int64_t>(e));
  }

 private:
  // Must be declared before pk_, which keeps a reference to it and is constructed from it.
  ByteSink sink_;
  msgpack::packer<ByteSink> pk_;
};

// As in the other Write overloads, the number given to Array must equal the field count passed to
// Reader in the matching Read, here 7. A new field needs both numbers raised and the same position
// on both sides.
void Write(Writer& w, const RoomOptions& o) {
  w.Array(7);
  w.Int(o.maxPlayers);
  w.Bool(o.isVisible);
  w.Bool(o.isOpen);
  w.Int(o.emptyRoomTtlMs);
  w.Bool(o.cleanupOnLeave);
  w.Table(o.customProperties);
  w.Strings(o.lobbyProperties);
}
void Write(Writer& w, const RoomListEntry& e) {
  w.Array(5);
  w.Str(e.name);
  w.Int(e.playerCount);
  w.Int(e.maxPlayers);
  w.Bool(e.isOpen);
  w.Table(e.listedProperties);
}
void Write(Writer& w, const PlayerRecord& p) {
  w.Array(3);
  w.Int(p.actorNumber);
  w.Str(p.nickname);
  w.Table(p.properties);
}
void Write(Writer& w, const ObjectRecord& o) {
  // 4 single fields, 3 for the position, 4 for the rotation and 1 for the data list make 12.
  w.Array(12);
  w.Int(o.viewId);
  w.Int(o.ownerActor);
  w.Str(o.templateName);
  w.Int(o.group);
  w.Vec3(o.position);
  w.Quat(o.rotation);
  w.Values(o.data);
}

void Write(Writer& w, const Hello& m) {
  w.Array(4);
  w.Str(m.gameVersion);
  w.Str(m.region);
  w.Str(m.nickname);
  w.Table(m.playerProperties);
}
// A message without fields still writes an empty array, since Decode expects one msgpack object
// after the header.
void Write(Writer& w, const JoinLobby&) {
  w.Array(0);
}
void Write(Writer& w, const LeaveLobby&) {
  w.Array(0);
}
void Write(Writer& w, const CreateRoom& m) {
  w.Array(2);
  w.Str(m.name);
  // The nested record is an array of its own and so counts as one field here, unlike Vec3 and
  // Quat, which are spread out.
  Write(w, m.options);
}
void Write(Writer& w, const JoinRoom& m) {
  w.Array(1);
  w.Str(m.name);
}
void Write(Writer& w, const JoinRandomRoom& m) {
  w.Array(2);
  w.Table(m.expectedProperties);
  w.Int(m.expectedMaxPlayers);
}
void Write(Writer& w, const JoinOrCreateRoom& m) {
  w.Array(2);
  w.Str(m.name);
  Write(w, m.options);
}
void Write(Writer& w, const LeaveRoom&) {
  w.Array(0);
}
void Write(Writer& w, const SetNickname& m) {
  w.Array(1);
  w.Str(m.nickname);
}
void Write(Writer& w, const SetPlayerProperties& m) {
  w.Array(2);
  w.Table(m.properties);
  w.Bool(m.replace);
}
void Write(Writer& w, const SetRoomProperties& m) {
  w.Array(1);
  w.Table(m.changes);
}
void Write(Writer& w, const Instantiate& m) {
  // 3 single fields + 3 for the position + 4 for the rotation + 1 for the data = 11. ObjectRecord
  // has one more because it also carries the owner.
  w.Array(11);
  w.Int(m.viewId);
  w.Str(m.templateName);
  w.Int(m.group);
  w.Vec3(m.position);
  w.Quat(m.rotation);
  w.Values(m.data);
}
void Write(Writer& w, const Destroy& m) {
  w.Array(1);
  w.Int(m.viewId);
}
void Write(Writer& w, const RaiseEvent& m) {
  w.Array(4);
  w.Int(m.code);
  w.Enum(m.receivers);
  w.Int(m.viewId);
  w.Values(m.data);
}
// The outer array holds the message's single field, the inner one is the list itself. With two
// entries the body is an array of 1 holding an array of 2, each of them an array of 2. NestedList
// expects this shape.
void Write(Writer& w, const SendState& m) {
  w.Array(1);
  w.Array(static_cast<std::uint32_t>(m.entries.size()));
  for (const StateEntry& e : m.entries) {
    w.Array(2);
    w.Int(e.viewId);
    w.Bytes(e.payload);
  }
}
void Write(Writer& w, const Welcome& m) {
  w.Array(2);
  w.Str(m.region);
  w.Int(m.tickRateHz);
}
void Write(Writer& w, const ConnectRefused& m) {
  w.Array(2);
  w.Enum(m.code);
  w.Str(m.message);
}
void Write(Writer& w, const JoinedLobby&) {
  w.Array(0);
}
void Write(Writer& w, const LeftLobby&) {
  w.Array(0);
}
void Write(Writer& w, const RoomList& m) {
  w.Array(1);
  w.Array(static_cast<std::uint32_t>(m.rooms.size()));
  for (const RoomListEntry& e : m.rooms) Write(w, e);
}
void Write(Writer& w, const JoinedRoom& m) {
  // The options and the player list count as one field each, whatever their size.
  w.Array(6);
  w.Str(m.name);
  w.Int(m.localActor);
  w.Int(m.masterActor);
  w.Bool(m.created);
  Write(w, m.options);
  w.Array(static_cast<std::uint32_t>(m.players.size()));
  for (const PlayerRecord& p : m.players) Write(w, p);
}
void Write(Writer& w, const OperationFailed& m) {
  w.Array(3);
  w.Enum(m.operation);
  w.Enum(m.code);
  w.Str(m.message);
}
void Write(Writer& w, const LeftRoom&) {
  w.Array(0);
}
void Write(Writer& w, const PlayerEntered& m) {
  w.Array(1);
  Write(w, m.player);
}
void Write(Writer& w, const PlayerLeft& m) {
  w.Array(1);
  w.Int(m.actorNumber);
}
void Write(Writer& w, const PlayerNickname& m) {
  w.Array(2);
  w.Int(m.actorNumber);
  w.Str(m.nickname);
}
void Write(Writer& w, const PlayerProperties& m) {
  w.Array(3);
  w.Int(m.actorNumber);
  w.Table(m.properties);
  w.Bool(m.replace);
}
void Write(Writer& w, const RoomProperties& m) {
  w.Array(1);
  w.Table(m.changes);
}
void Write(Writer& w, const MasterClientChanged& m) {
  w.Array(1);
  w.Int(m.actorNumber);
}
void Write(Writer& w, const Instantiated& m) {
  w.Array(1);
  Write(w, m.object);
}
void Write(Writer& w, const Destroyed& m) {
  w.Array(1);
  w.Int(m.viewId);
}
void Write(Writer& w, const InstantiateRefused& m) {
  w.Array(3);
  w.Int(m.viewId);
  w.Enum(m.code);
  w.Str(m.message);
}
void Write(Writer& w, const Event& m) {
  w.Array(4);
  w.Int(m.senderActor);
  w.Int(m.code);
  w.Int(m.viewId);
  w.Values(m.data);
}
void Write(Writer& w, const StateBatch& m) {
  // The time is sent once for the whole batch; each state then adds its own three-field array with
  // sender, view and payload.
  w.Array(2);
  w.Int(m.serverTimeMs);
  w.Array(static_cast<std::uint32_t>(m.states.size()));
  for (const RelayedState& s : m.states) {
    w.Array(3);
    w.Int(s.senderActor);
    w.Int(s.viewId);
    w.Bytes(s.payload);
  }
}

// ---------------------------------------------------------------- decoding

// Reads the fields of one msgpack array in order; the first failure is kept in `error`.
class Reader {
 public:
  // Checks the field count up front, so a shorter or longer record is refused before a single
  // field is read. On failure items_ stays null, which is harmless because Next stops as soon as
  // an error is set.
  Reader(const msgpack::object& obj, std::size_t fields, std::string& error) : error_(error) {
    if (obj.type != msgpack::type::ARRAY) {
      Fail("expected an array");
    } else if (obj.via.array.size != fields) {
      Fail("expected " + std::to_string(fields) + " fields, got " +
           std::to_string(obj.via.array.size));
    } else {
      items_ = obj.via.array.ptr;
      size_ = obj.via.array.size;
    }
  }

  // The error text doubles as the failure flag, so it must be empty when the first Reader of a
  // message is made. Nested readers share it, and a failure inside one also stops the outer one.
  bool Ok() const { return error_.empty(); }

  // Leaves `out` untouched when the field is missing, of another type or out of range.
  bool Int(std::int32_t& out, std::int64_t min = std::numeric_limits<std::int32_t>::min(),
           std::int64_t max = std::numeric_limits<std::int32_t>::max()) {
    std::int64_t v = 0;
    if (!Integer(v, min, max)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  // For narrower or unsigned targets. The default upper bound is the largest value of T, so the
  // cast cannot cut anything off: for an 8-bit unsigned field 256 is refused, not turned into 0.
  template <typename T>
  bool Small(T& out, std::int64_t min = 0, std::int64_t max = std::numeric_limits<T>::max()) {
    std::int64_t v = 0;
    if (!Integer(v, min, max)) return false;
    out = static_cast<T>(v);
    return true;
  }
  // The caller gives the range because the enum type itself cannot tell which numbers have a name.
  template <typename E>
  bool Enum(E& out, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    if (!Integer(v, min, max)) return false;
    out = static_cast<E>(v);
    return true;
  }
  bool Bool(bool& out) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    if (o->type != msgpack::type::BOOLEAN) return Fail("expected a bool");
    out = o->via.boolean;
    return true;
  }
  bool Float(float& out) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    return DecodeFloat(*o, out);
  }
  bool Str(std::string& out, std::size_t maxBytes) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    return DecodeString(*o, out, maxBytes);
  }
  bool Bytes(std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    if (o->type != msgpack::type::BIN) return Fail("expected bytes");
    // The size is tested before the copy, so an oversized payload costs no allocation.
    if (o->via.bin.size > maxBytes) return Fail("payload too large");
    const auto* p = reinterpret_cast<const std::uint8_t*>(o->via.bin.ptr);
    out.assign(p, p + o->via.bin.size);
    return true;
  }
  bool Vec3(glm::vec3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }
  // Compares the squared length, so lengths from about 0.71 to 1.22 pass. This leaves room for
  // rounding and refuses an all-zero rotation. The value is checked but not normalized.
  bool Quat(glm::quat& q) {
    if (!(Float(q.x) && Float(q.y) && Float(q.z) && Float(q.w))) return false;
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (len2 < 0.5f || len2 > 1.5f) return Fail("rotation is not a unit quaternion");
    return true;
  }
  bool Table(PropertyTable& out) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    if (o->type != msgpack::type::MAP) return Fail("expected a table");
    // Tested before the loop to bound the work. The byte budget can be summed only once the
    // entries are in the table, so it comes last.
    if (o->via.map.size > Limits::kMaxTableEntries) return Fail("table has too many entries");
    out.Clear();
    for (std::uint32_t i = 0; i < o->via.map.size; ++i) {
      const msgpack::object_kv& kv = o->via.map.ptr[i];
      std::string key;
      if (!DecodeString(kv.key, key, Limits::kMaxKeyBytes)) return false;
      if (key.empty()) return Fail("empty table key");
      Value value;
      if (!DecodeValue(kv.val, value)) return false;
      // The msgpack format itself allows repeated keys, so uniqueness has to be checked here.
      if (out.Contains(key)) return Fail("duplicate table key");
      out.Set(std::move(key), std::move(value));
    }
    if (out.BudgetBytes() > Limits::kMaxTableBytes) return Fail("table too large");
    return true;
  }
  // The element count is capped by List and the total size by the same byte budget as a table.
  // Lists cannot nest, since DecodeValue takes no arrays.
  bool Values(std::vector<Value>& out) {
    const msgpack::object* o = List(Limits::kMaxValues);
    if (o == nullptr) return false;
    out.clear();
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
      Value v;
      if (!DecodeValue(o->via.array.ptr[i], v)) return false;
      bytes += v.BudgetBytes();
      out.push_back(std::move(v));
    }
    if (bytes > Limits::kMaxTableBytes) return Fail("data too large");
    return true;
  }
  // maxBytes applies to each string, not to their sum.
  bool Strings(std::vector<std::string>& out, std::size_t maxCount, std::size_t maxBytes) {
    const msgpack::object* o = List(maxCount);
    if (o == nullptr) return false;
    out.clear();
    for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
      std::string s;
      if (!DecodeString(o->via.array.ptr[i], s, maxBytes)) return false;
      out.push_back(std::move(s));
    }
    return true;
  }
  // The next field as an array of at most maxCount elements (caller walks it).
  const msgpack::object* List(std::size_t maxCount) {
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
  // The next field, raw (for nested records).
  const msgpack::object* Raw() { return Next(); }

  bool Fail(const std::string& what) {
    // Keeps the first error, which is the cause of those that follow. Next has already moved on
    // when a field is checked, so fields count from 1, and 0 means the array itself was wrong. In
    // nested records the number is that of the innermost one. The false result lets callers write
    // `return Fail(...)`.
    if (error_.empty()) error_ = "field " + std::to_string(index_) + ": " + what;
    return false;
  }

 private:
  // Each typed reader takes its field through here, so a call uses up one position even when the
  // field then turns out to be wrong.
  const msgpack::object* Next() {
    if (!Ok()) return nullptr;
    // The constructor has matched the array to the expected count, so this is reached when a Read
    // overload asks for more fields than it declared.
    if (index_ >= size_) {
      Fail("missing field");
      return nullptr;
    }
    return &items_[index_++];
  }
  bool Integer(std::int64_t& out, std::int64_t min, std::int64_t max) {
    const msgpack::object* o = Next();
    if (o == nullptr) return false;
    if (o->type == msgpack::type::POSITIVE_INTEGER) {
      // Compared while still unsigned: a value above the signed 64-bit range would turn negative
      // in the cast and could slip under `max`.
      if (o->via.u64 > static_cast<std::uint64_t>(max)) return Fail("integer out of range");
      out = static_cast<std::int64_t>(o->via.u64);
    } else if (o->type == msgpack::type::NEGATIVE_INTEGER) {
      out = o->via.i64;
    } else {
      return Fail("expected an integer");
    }
    // Still needed after the unsigned test, for the lower bound and for negative numbers.
    if (out < min || out > max) return Fail("integer out of range");
    return true;
  }
  // Accepts 32-bit floats only, not integers or doubles, which is why Writer::Float must keep
  // whole numbers as floats. msgpack stores the unpacked value in f64 for both widths. NaN and
  // infinity are refused, so later arithmetic need not expect them from the wire.
  bool DecodeFloat(const msgpack::object& o, float& out) {
    if (o.type != msgpack::type::FLOAT32) return Fail("expected a float");
    out = static_cast<float>(o.via.f64);
    if (!std::isfinite(out)) return Fail("float is not finite");
    return true;
  }
  // Length is checked first, so the copy and the UTF-8 scan stay bounded. assign makes `out` own
  // its bytes, which matters because the msgpack object points into the input buffer.
  bool DecodeString(const msgpack::object& o, std::string& out, std::size_t maxBytes) {
    if (o.type != msgpack::type::STR) return Fail("expected a string");
    if (o.via.str.size > maxBytes) return Fail("string too long");
    out.assign(o.via.str.ptr, o.via.str.size);
    if (!IsValidUtf8(out)) return Fail("string is not UTF-8");
    return true;
  }
  // Takes just the kinds that Writer::Val produces. Integers must fit in 32 bits, and arrays,
  // maps, bytes and doubles are refused, so a value cannot contain other values.
  bool DecodeValue(const msgpack::object& o, Value& out) {
    switch (o.type) {
      case msgpack::type::NIL:
        out = Value();
        return true;
      case msgpack::type::BOOLEAN:
        out = Value(o.via.boolean);
        return true;
      case msgpack::type::POSITIVE_INTEGER:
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
        return Fail("unsupported value type");
    }
  }

  // Points into the unpacked object tree and is valid only while Decode's zone keeps that tree.
  const msgpack::object* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t index_ = 0;
  std::string& error_;
};

// The && chain reads from left to right, so the order of the calls is the order on the wire, and
// the first failure skips the rest. On failure `m` may be partly filled; DecodeAs then drops it.
bool Read(const msgpack::object& o, RoomOptions& m, std::string& err) {
  Reader r(o, 7, err);
  return r.Small(m.maxPlayers, 0, Limits::kMaxPlayersInRoom) && r.Bool(m.isVisible) &&
         r.Bool(m.isOpen) && r.Small(m.emptyRoomTtlMs) && r.Bool(m.cleanupOnLeave) &&
         r.Table(m.customProperties) &&
         r.Strings(m.lobbyProperties, Limits::kMaxLobbyProperties, Limits::kMaxKeyBytes);
}
bool Read(const msgpack::object& o, RoomListEntry& m, std::string& err) {
  Reader r(o, 5, err);
  return r.Str(m.name, Limits::kMaxNameBytes) &&
         r.Small(m.playerCount, 0, Limits::kMaxPlayersInRoom) &&
         r.Small(m.maxPlayers, 0, Limits::kMaxPlayersInRoom) && r.Bool(m.isOpen) &&
         r.Table(m.listedProperties);
}
// Actor numbers of players start at 1, so 0 and negative numbers are refused.
bool Read(const msgpack::object& o, PlayerRecord& m, std::string& err) {
  Reader r(o, 3, err);
  return r.Int(m.actorNumber, 1) && r.Str(m.nickname, Limits::kMaxNameBytes) &&
         r.Table(m.properties);
}
// View ids start at 1, while an owner of 0 is accepted.
bool Read(const msgpack::object& o, ObjectRecord& m, std::string& err) {
  Reader r(o, 12, err);
  return r.Int(m.viewId, 1) && r.Int(m.ownerActor, 0) &&
         r.Str(m.templateName, Limits::kMaxNameBytes) && r.Small(m.group) && r.Vec3(m.position) &&
         r.Quat(m.rotation) && r.Values(m.data);
}
// Declared up front so the list templates below find every record reader.
bool Read(const msgpack::object& o, StateEntry& m, std::string& err);
bool Read(const msgpack::object& o, RelayedState& m, std::string& err);

// A nested record field of `r`, read with Read(object, T&, err).
template <typename T>
bool Nested(Reader& r, T& out, std::string& err) {
  // The shared `err` carries a failure of the inner record out to `r`, whose later reads then fail
  // too.
  const msgpack::object* o = r.Raw();
  return o != nullptr && Read(*o, out, err);
}
template <typename T>
bool NestedList(Reader& r, std::vector<T>& out, std::size_t maxCount, std::string& err) {
  const msgpack::object* list = r.List(maxCount);
  if (list == nullptr) return false;
  // List has already capped the count, so the resize is bounded by maxCount. Elements are then
  // filled in place, in wire order.
  out.resize(list->via.array.size);
  for (std::uint32_t i = 0; i < list->via.array.size; ++i) {
    if (!Read(list->via.array.ptr[i], out[i], err)) return false;
  }
  return true;
}

bool Read(const msgpack::object& o, Hello& m, std::string& err) {
  Reader r(o, 4, err);
  return r.Str(m.gameVersion, Limits::kMaxVersionBytes) &&
         r.Str(m.region, Limits::kMaxRegionBytes) && r.Str(m.nickname, Limits::kMaxNameBytes) &&
         r.Table(m.playerProperties);
}
// Nothing to read, but the body must still be an empty array; the Reader constructor makes that
// check.
bool Read(const msgpack::object& o, JoinLobby&, std::string& err) {
  return Reader(o, 0, err).Ok();
}
bool Read(const msgpack::object& o, LeaveLobby&, std::string& err) {
  return Reader(o, 0, err).Ok();
}
bool Read(const msgpack::object& o, CreateRoom& m, std::string& err) {
  Reader r(o, 2, err);
  // The options are read by their own Reader, which checks their seven fields separately from the
  // two counted here.
  return r.Str(m.name, Limits::kMaxNameBytes) && Nested(r, m.options, err);
}
bool Read(const msgpack::object& o, JoinRoom& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Str(m.name, Limits::kMaxNameBytes);
}
bool Read(const msgpack::object& o, JoinRandomRoom& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Table(m.expectedProperties) &&
         r.Small(m.expectedMaxPlayers, 0, Limits::kMaxPlayersInRoom);
}
bool Read(const msgpack::object& o, JoinOrCreateRoom& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Str(m.name, Limits::kMaxNameBytes) && Nested(r, m.options, err);
}
bool Read(const msgpack::object& o, LeaveRoom&, std::string& err) {
  return Reader(o, 0, err).Ok();
}
bool Read(const msgpack::object& o, SetNickname& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Str(m.nickname, Limits::kMaxNameBytes);
}
bool Read(const msgpack::object& o, SetPlayerProperties& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Table(m.properties) && r.Bool(m.replace);
}
bool Read(const msgpack::object& o, SetRoomProperties& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Table(m.changes);
}
bool Read(const msgpack::object& o, Instantiate& m, std::string& err) {
  Reader r(o, 11, err);
  return r.Int(m.viewId, 1) && r.Str(m.templateName, Limits::kMaxNameBytes) && r.Small(m.group) &&
         r.Vec3(m.position) && r.Quat(m.rotation) && r.Values(m.data);
}
bool Read(const msgpack::object& o, Destroy& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Int(m.viewId, 1);
}
// Receivers must be 0, 1 or 2. A view id of 0 is allowed here, whereas Destroy and Instantiate
// need at least 1.
bool Read(const msgpack::object& o, RaiseEvent& m, std::string& err) {
  Reader r(o, 4, err);
  return r.Small(m.code) && r.Enum(m.receivers, 0, 2) && r.Int(m.viewId, 0) && r.Values(m.data);
}
bool Read(const msgpack::object& o, StateEntry& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Int(m.viewId, 1) && r.Bytes(m.payload, Limits::kMaxStatePayloadBytes);
}
// Limits the number of entries; the size of each payload is limited in the StateEntry overload.
bool Read(const msgpack::object& o, SendState& m, std::string& err) {
  Reader r(o, 1, err);
  return NestedList(r, m.entries, Limits::kMaxStatesPerMessage, err);
}
bool Read(const msgpack::object& o, Welcome& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Str(m.region, Limits::kMaxRegionBytes) && r.Small(m.tickRateHz);
}
// Any signed 16-bit code passes, so a number that has no enumerator on this side still decodes,
// and its text stays readable. Code that switches on it must expect unlisted values.
bool Read(const msgpack::object& o, ConnectRefused& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Enum(m.code, std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max()) &&
         r.Str(m.message, Limits::kMaxMessageTextBytes);
}
bool Read(const msgpack::object& o, JoinedLobby&, std::string& err) {
  return Reader(o, 0, err).Ok();
}
bool Read(const msgpack::object& o, LeftLobby&, std::string& err) {
  return Reader(o, 0, err).Ok();
}
bool Read(const msgpack::object& o, RoomList& m, std::string& err) {
  Reader r(o, 1, err);
  return NestedList(r, m.rooms, Limits::kMaxRoomListEntries, err);
}
// The local actor must be at least 1, but the master may be 0. The player list can be empty as far
// as this check goes.
bool Read(const msgpack::object& o, JoinedRoom& m, std::string& err) {
  Reader r(o, 6, err);
  return r.Str(m.name, Limits::kMaxNameBytes) && r.Int(m.localActor, 1) &&
         r.Int(m.masterActor, 0) && r.Bool(m.created) && Nested(r, m.options, err) &&
         NestedList(r, m.players, Limits::kMaxPlayersInRoom, err);
}
bool Read(const msgpack::object& o, OperationFailed& m, std::string& err) {
  Reader r(o, 3, err);
  // Unlike the code that follows, the operation is held to 1..13, so adding an operation beyond 13
  // means raising this bound too.
  return r.Enum(m.operation, 1, 13) &&
         r.Enum(m.code, std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max()) &&
         r.Str(m.message, Limits::kMaxMessageTextBytes);
}
bool Read(const msgpack::object& o, LeftRoom&, std::string& err) {
  return Reader(o, 0, err).Ok();
}
bool Read(const msgpack::object& o, PlayerEntered& m, std::string& err) {
  Reader r(o, 1, err);
  return Nested(r, m.player, err);
}
bool Read(const msgpack::object& o, PlayerLeft& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Int(m.actorNumber, 1);
}
bool Read(const msgpack::object& o, PlayerNickname& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Int(m.actorNumber, 1) && r.Str(m.nickname, Limits::kMaxNameBytes);
}
bool Read(const msgpack::object& o, PlayerProperties& m, std::string& err) {
  Reader r(o, 3, err);
  return r.Int(m.actorNumber, 1) && r.Table(m.properties) && r.Bool(m.replace);
}
bool Read(const msgpack::object& o, RoomProperties& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Table(m.changes);
}
// Accepts 0, as the master field of JoinedRoom does, where other actor fields such as the one in
// PlayerLeft start at 1.
bool Read(const msgpack::object& o, MasterClientChanged& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Int(m.actorNumber, 0);
}
bool Read(const msgpack::object& o, Instantiated& m, std::string& err) {
  Reader r(o, 1, err);
  return Nested(r, m.object, err);
}
bool Read(const msgpack::object& o, Destroyed& m, std::string& err) {
  Reader r(o, 1, err);
  return r.Int(m.viewId, 1);
}
bool Read(const msgpack::object& o, InstantiateRefused& m, std::string& err) {
  Reader r(o, 3, err);
  return r.Int(m.viewId, 1) &&
         r.Enum(m.code, std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max()) &&
         r.Str(m.message, Limits::kMaxMessageTextBytes);
}
bool Read(const msgpack::object& o, Event& m, std::string& err) {
  Reader r(o, 4, err);
  return r.Int(m.senderActor, 0) && r.Small(m.code) && r.Int(m.viewId, 0) && r.Values(m.data);
}
bool Read(const msgpack::object& o, RelayedState& m, std::string& err) {
  Reader r(o, 3, err);
  return r.Int(m.senderActor, 1) && r.Int(m.viewId, 1) &&
         r.Bytes(m.payload, Limits::kMaxStatePayloadBytes);
}
// The batch has its own entry limit, separate from the one SendState uses.
bool Read(const msgpack::object& o, StateBatch& m, std::string& err) {
  Reader r(o, 2, err);
  return r.Small(m.serverTimeMs) && NestedList(r, m.states, Limits::kMaxStatesPerBatch, err);
}

// Reads into a local message and moves it into the result only on full success, so callers never
// see a half-read one. The fallback text makes sure that a failure always has a reason.
template <typename T>
DecodeResult DecodeAs(const msgpack::object& body) {
  DecodeResult result;
  T message;
  if (Read(body, message, result.error)) {
    result.message = std::move(message);
  } else if (result.error.empty()) {
    result.error = "malformed body";
  }
  return result;
}

// Maps the type byte to the C++ type to decode. A new message type needs a case here and Write and
// Read overloads. The byte comes from the wire and may match no enumerator; it then drops out of
// the switch to the error at the end.
DecodeResult DecodeBody(MessageType type, const msgpack::object& body) {
  switch (type) {
    case MessageType::Hello:
      return DecodeAs<Hello>(body);
    case MessageType::JoinLobby:
      return DecodeAs<JoinLobby>(body);
    case MessageType::LeaveLobby:
      return DecodeAs<LeaveLobby>(body);
    case MessageType::CreateRoom:
      return DecodeAs<CreateRoom>(body);
    case MessageType::JoinRoom:
      return DecodeAs<JoinRoom>(body);
    case MessageType::JoinRandomRoom:
      return DecodeAs<JoinRandomRoom>(body);
    case MessageType::JoinOrCreateRoom:
      return DecodeAs<JoinOrCreateRoom>(body);
    case MessageType::LeaveRoom:
      return DecodeAs<LeaveRoom>(body);
    case MessageType::SetNickname:
      return DecodeAs<SetNickname>(body);
    case MessageType::SetPlayerProperties:
      return DecodeAs<SetPlayerProperties>(body);
    case MessageType::SetRoomProperties:
      return DecodeAs<SetRoomProperties>(body);
    case MessageType::Instantiate:
      return DecodeAs<Instantiate>(body);
    case MessageType::Destroy:
      return DecodeAs<Destroy>(body);
    case MessageType::RaiseEvent:
      return DecodeAs<RaiseEvent>(body);
    case MessageType::SendState:
      return DecodeAs<SendState>(body);
    case MessageType::Welcome:
      return DecodeAs<Welcome>(body);
    case MessageType::ConnectRefused:
      return DecodeAs<ConnectRefused>(body);
    case MessageType::JoinedLobby:
      return DecodeAs<JoinedLobby>(body);
    case MessageType::LeftLobby:
      return DecodeAs<LeftLobby>(body);
    case MessageType::RoomList:
      return DecodeAs<RoomList>(body);
    case MessageType::JoinedRoom:
      return DecodeAs<JoinedRoom>(body);
    case MessageType::OperationFailed:
      return DecodeAs<OperationFailed>(body);
    case MessageType::LeftRoom:
      return DecodeAs<LeftRoom>(body);
    case MessageType::PlayerEntered:
      return DecodeAs<PlayerEntered>(body);
    case MessageType::PlayerLeft:
      return DecodeAs<PlayerLeft>(body);
    case MessageType::PlayerNickname:
      return DecodeAs<PlayerNickname>(body);
    case MessageType::PlayerProperties:
      return DecodeAs<PlayerProperties>(body);
    case MessageType::RoomProperties:
      return DecodeAs<RoomProperties>(body);
    case MessageType::MasterClientChanged:
      return DecodeAs<MasterClientChanged>(body);
    case MessageType::Instantiated:
      return DecodeAs<Instantiated>(body);
    case MessageType::Destroyed:
      return DecodeAs<Destroyed>(body);
    case MessageType::InstantiateRefused:
      return DecodeAs<InstantiateRefused>(body);
    case MessageType::Event:
      return DecodeAs<Event>(body);
    case MessageType::StateBatch:
      return DecodeAs<StateBatch>(body);
  }
  return {std::nullopt, "unknown message type " + std::to_string(static_cast<int>(type))};
}

// Strings and bins point into the input instead of being copied into the zone.
bool ReferenceInput(msgpack::type::object_type, std::size_t, void*) {
  // True for every type and size, so the input bytes must outlive the object tree. They do,
  // because Decode finishes with the tree before it returns and the readers copy what they keep.
  return true;
}

}  // namespace

std::vector<std::uint8_t> Codec::Encode(const Message& message) {
  std::vector<std::uint8_t> out;
  EncodeInto(message, out);
  return out;
}

// Appends without clearing `out`, so a caller reusing a buffer must empty it first if it wants
// this message alone. No limits are applied on this side; Decode enforces them.
void Codec::EncodeInto(const Message& message, std::vector<std::uint8_t>& out) {
  out.push_back(kMagic0);
  out.push_back(kMagic1);
  out.push_back(kProtocolVersion);
  out.push_back(static_cast<std::uint8_t>(TypeOf(message)));
  Writer w(out);
  std::visit([&w](const auto& m) { Write(w, m); }, message);
}

DecodeResult Codec::Decode(std::span<const std::uint8_t> bytes) {
  // Must come first, since the lines below index the header bytes directly. The cheap checks on
  // size, magic and version all run before any unpacking.
  if (bytes.size() < kHeaderBytes) return {std::nullopt, "truncated header"};
  if (bytes.size() > Limits::kMaxMessageBytes) return {std::nullopt, "message too large"};
  if (bytes[0] != kMagic0 || bytes[1] != kMagic1) return {std::nullopt, "bad magic"};
  // Compared before the type byte is used, because types and field layouts hold for one version
  // only.
  if (bytes[2] != kProtocolVersion) {
    return {std::nullopt, "protocol version " + std::to_string(bytes[2]) + ", expected " +
                              std::to_string(kProtocolVersion)};
  }
  const auto type = static_cast<MessageType>(bytes[3]);
  const char* body = reinterpret_cast<const char*>(bytes.data() + kHeaderBytes);
  const std::size_t size = bytes.size() - kHeaderBytes;
  try {
    // Coarse caps that apply anywhere in the body and make unpack throw before it builds an
    // oversized container; the readers then apply the tighter limit of each field. A cap here must
    // not be lower than a reader's own limit. Depth 6 leaves room for a RoomList, which nests four
    // containers: message, list, entry and property table.
    const msgpack::unpack_limit limit(
        /*array=*/Limits::kMaxRoomListEntries, /*map=*/Limits::kMaxTableEntries,
        /*str=*/Limits::kMaxMessageTextBytes, /*bin=*/Limits::kMaxStatePayloadBytes,
        /*ext=*/0, /*depth=*/6);
    // One zone per thread, cleared for each message: decoding allocates nothing when the
    // message fits its first chunk. Nothing decoded keeps pointers into it.
    thread_local msgpack::zone zone;
    // Frees the previous message's objects. Clearing on entry also covers earlier calls that left
    // through an error.
    zone.clear();
    std::size_t offset = 0;
    const msgpack::object body_object =
        msgpack::unpack(zone, body, size, offset, ReferenceInput, nullptr, limit);
    // unpack stops after one object and sets offset to the end of it. A 10-byte body whose object
    // ends at 8 is refused, so nothing can ride along unnoticed.
    if (offset != size) {
      return {std::nullopt, offset == 0 ? "truncated body" : "trailing bytes after body"};
    }
    DecodeResult result = DecodeBody(type, body_object);
    // Puts the message type in front of the field error, since field numbers mean little without
    // it.
    if (!result.Ok()) result.error = std::string(MessageTypeName(type)) + ": " + result.error;
    return result;
  } catch (const std::exception& e) {
    // unpack reports cut-off, invalid or over-limit data by throwing. Turning that into a result
    // here means callers have one kind of failure to handle.
    return {std::nullopt, std::string("malformed body: ") + e.what()};
  } catch (...) {
    return {std::nullopt, "malformed body"};
  }
}

// Same outcome as the overload above; it adds a warning with size and source when a message is
// refused, and logs nothing on success.
DecodeResult Codec::Decode(std::span<const std::uint8_t> bytes, std::string_view source) {
  DecodeResult result = Decode(bytes);
  if (!result.Ok()) {
    Log::Warning("net: rejected ", bytes.size(), "-byte message from ", source, ": ", result.error);
  }
  return result;
}

std::size_t Codec::RelayedStateBytes(const RelayedState& state) {
  // The 16 is the worst case of 1 byte for the array header, 5 for each of the two 32-bit integers
  // and 5 for the bin header. A payload of 100 bytes is thus counted as 116. The batch's own
  // header and time are not included.
  return state.payload.size() + 16;  // array header, two ints, bin header (upper bound)
}

}  // namespace gh::net
