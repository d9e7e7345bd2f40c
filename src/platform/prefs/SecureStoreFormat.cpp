/*
 * Turns a table of typed values into sealed file bytes and back. Encoding flattens the table into
 * a payload, then encrypts it behind a plain header; decoding runs the same steps in reverse,
 * checking size, magic and version before the cipher and parsing only bytes that passed
 * authentication. Writer and Reader are two halves of one byte layout, so a change to one needs
 * the matching change in the other. Rejected input comes back as a Decoded with a reason and no
 * table.
 */
#include "platform/prefs/SecureStoreFormat.h"

#include <sodium.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/prefs/SecureKey.h"

namespace gh::secure_store {
namespace {

// The sizes are plain numbers in the header, and buffer lengths and offsets below are computed
// from them, so the build stops if libsodium disagrees.
static_assert(kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

// Smallest possible entry: type, key length, empty key, a one-byte bool.
constexpr std::size_t kMinEntryBytes = 1 + 4 + 1;

// Appends to a growing buffer. Multi-byte integers are built by shifting, so the result does not
// depend on the byte order of the machine.
class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { Little(v, 2); }
  void U32(std::uint32_t v) { Little(v, 4); }
  void Bytes(std::string_view bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  std::vector<unsigned char> Take() { return std::move(out_); }

 private:
  void Little(std::uint32_t v, int count) {
    // Lowest byte first: 0x0102 with a count of 2 becomes 02, then 01.
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  std::vector<unsigned char> out_;
};

// Bounds-checked reads; every read fails once the input is exhausted.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> in) : in_(in) {}
  bool U8(std::uint8_t& v) {
    std::uint32_t wide = 0;
    if (!Little(wide, 1)) return false;
    v = static_cast<std::uint8_t>(wide);
    return true;
  }
  bool U16(std::uint16_t& v) {
    std::uint32_t wide = 0;
    if (!Little(wide, 2)) return false;
    v = static_cast<std::uint16_t>(wide);
    return true;
  }
  bool U32(std::uint32_t& v) { return Little(v, 4); }
  bool Bytes(std::string& out) {
    std::uint32_t size = 0;
    // Comparing with what is left, instead of adding to at_, cannot overflow. A claimed length of
    // 4 billion with 10 bytes left fails here, before assign would allocate anything.
    if (!U32(size) || size > Remaining()) return false;
    out.assign(reinterpret_cast<const char*>(in_.data() + at_), size);
    at_ += size;
    return true;
  }
  // at_ moves only after a length check, so it never passes the end and this subtraction cannot
  // wrap.
  std::size_t Remaining() const { return in_.size() - at_; }

 private:
  bool Little(std::uint32_t& v, std::size_t count) {
    if (Remaining() < count) return false;
    v = 0;
    for (std::size_t i = 0; i < count; ++i) v |= std::uint32_t{in_[at_ + i]} << (8 * i);
    at_ += count;
    return true;
  }
  std::span<const unsigned char> in_;
  std::size_t at_ = 0;
};

// The type tags follow the order of the alternatives of Value.
ValueType TypeOf(const Value& value) {
  // Index 0 (int) becomes tag 1 and index 3 (string) becomes tag 4. Reordering Value would change
  // the meaning of stored files, hence the assertion below.
  return static_cast<ValueType>(value.index() + 1);
}
static_assert(std::is_same_v<std::variant_alternative_t<0, Value>, std::int32_t> &&
              std::is_same_v<std::variant_alternative_t<1, Value>, float> &&
              std::is_same_v<std::variant_alternative_t<2, Value>, bool> &&
              std::is_same_v<std::variant_alternative_t<3, Value>, std::string>);

void EncodeBody(Writer& w, const Value& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    w.U32(static_cast<std::uint32_t>(*i));
  } else if (const auto* f = std::get_if<float>(&value)) {
    // Copies the exact bits, so negative zero and NaN are stored without conversion.
    w.U32(std::bit_cast<std::uint32_t>(*f));
  } else if (const auto* b = std::get_if<bool>(&value)) {
    w.U8(*b ? 1 : 0);
  } else {
    w.Bytes(std::get<std::string>(value));
  }
}

// Reads one value of `type`; false on a short input, an unknown type or a bad bool.
bool DecodeBody(Reader& r, std::uint8_t type, Value& out) {
  // ValueType has a fixed underlying type, so casting any byte to it is defined. A tag outside 1
  // to 4 matches no case and reaches the final return false.
  switch (static_cast<ValueType>(type)) {
    case ValueType::Int: {
      std::uint32_t bits = 0;
      if (!r.U32(bits)) return false;
      out = static_cast<std::int32_t>(bits);
      return true;
    }
    case ValueType::Float: {
      std::uint32_t bits = 0;
      if (!r.U32(bits)) return false;
      out = std::bit_cast<float>(bits);
      return true;
    }
    case ValueType::Bool: {
      std::uint8_t b = 0;
      // Accepting only 0 and 1 gives each bool a single encoding.
      if (!r.U8(b) || b > 1) return false;
      out = b == 1;
      return true;
    }
    case ValueType::String: {
      std::string text;
      if (!r.Bytes(text)) return false;
      out = std::move(text);
      return true;
    }
  }
  return false;
}

Decoded Reject(std::string error) {
  return Decoded{std::nullopt, std::move(error)};
}

// Shared by sealing and opening, because both must pass identical bytes or the tag will not match.
// The input must hold at least these five bytes.
std::span<const unsigned char> AdditionalData(std::span<const unsigned char> file) {
  return file.first(kMagic.size() + 1);
}

}  // namespace

// Has to mirror what EncodePayload writes for an entry. Key "volume" with a float takes 1 + 4 + 6
// + 4 = 15 bytes.
std::size_t EntryBytes(std::string_view key, const Value& value) {
  const std::size_t body = std::holds_alternative<std::string>(value)
                               ? 4 + std::get<std::string>(value).size()
                           : std::holds_alternative<bool>(value) ? 1
                                                                 : 4;
  return 1 + 4 + key.size() + body;
}

std::vector<unsigned char> EncodePayload(const Table& table) {
  Writer w;
  w.U16(kPayloadVersion);
  w.U32(static_cast<std::uint32_t>(table.size()));
  for (const auto& [key, value] : table) {
    w.U8(static_cast<std::uint8_t>(TypeOf(value)));
    w.Bytes(key);
    EncodeBody(w, value);
  }
  return w.Take();
}

Decoded DecodePayload(std::span<const unsigned char> payload) {
  Reader r(payload);
  std::uint16_t version = 0;
  std::uint32_t count = 0;
  if (!r.U16(version) || !r.U32(count)) return Reject("payload header truncated");
  if (version != kPayloadVersion)
    return Reject("unknown payload version " + std::to_string(version));
  // Bounds the loop before it starts: 60 bytes left can hold at most 10 entries of 6 bytes.
  // Dividing avoids the overflow that multiplying the count could cause.
  if (count > r.Remaining() / kMinEntryBytes) return Reject("entry count exceeds the payload");
  Table table;
  std::string key;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t type = 0;
    Value value;
    if (!r.U8(type) || !r.Bytes(key) || !DecodeBody(r, type, value)) {
      return Reject("entry " + std::to_string(i) + " malformed");
    }
    // Demanding a strictly greater key rejects duplicates as well as disorder, and it makes the
    // end of the map the right hint for the insertion below.
    if (!table.empty() && !(table.rbegin()->first < key)) {
      return Reject("entry " + std::to_string(i) + " out of order or repeated");
    }
    // The moved-from key is reused on the next round, which works because Reader::Bytes assigns
    // the whole string.
    table.emplace_hint(table.end(), std::move(key), std::move(value));
  }
  if (r.Remaining() != 0) return Reject("trailing bytes after the entries");
  return Decoded{std::move(table), {}};
}

std::optional<std::vector<unsigned char>> EncodeFile(const Table& table, const SecureKey& key) {
  SecureKey::InitSodium();
  std::vector<unsigned char> payload = EncodePayload(table);
  if (payload.size() + kHeaderBytes + kTagBytes > kMaxFileBytes) return std::nullopt;
  // 29 header bytes, the payload and a 16-byte tag: an empty table has a 6-byte payload and gives
  // a 51-byte file.
  std::vector<unsigned char> file(kHeaderBytes + payload.size() + kTagBytes);
  std::copy(kMagic.begin(), kMagic.end(), file.begin());
  file[kMagic.size()] = kEnvelopeVersion;
  unsigned char* nonce = file.data() + kMagic.size() + 1;
  // A nonce must not repeat under one key; 24 random bytes make a repeat negligible without
  // keeping a counter.
  randombytes_buf(nonce, kNonceBytes);
  // This is a view into the file buffer, so magic and version must already be written and the
  // buffer must not be resized until the encryption is done.
  const auto ad = AdditionalData(file);
  unsigned long long sealed = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(file.data() + kHeaderBytes, &sealed, payload.data(),
                                             payload.size(), ad.data(), ad.size(), nullptr, nonce,
                                             key.Bytes().data());
  // Wipes the plaintext buffer before it is freed; a plain memset there could be optimised away.
  sodium_memzero(payload.data(), payload.size());
  file.resize(kHeaderBytes + sealed);
  return file;
}

Decoded DecodeFile(std::span<const unsigned char> file, const SecureKey& key) {
  SecureKey::InitSodium();
  if (file.empty()) return Reject("empty file");
  if (file.size() > kMaxFileBytes) return Reject("file too large");
  // Below 45 bytes there is no room for header and tag. The header reads and the payload size
  // subtraction further down rely on this check.
  if (file.size() < kHeaderBytes + kTagBytes) return Reject("file truncated");
  if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) return Reject("not a store file");
  if (file[kMagic.size()] != kEnvelopeVersion) {
    return Reject("unknown envelope version " + std::to_string(file[kMagic.size()]));
  }
  const unsigned char* nonce = file.data() + kMagic.size() + 1;
  const auto sealed = file.subspan(kHeaderBytes);
  std::vector<unsigned char> payload(sealed.size() - kTagBytes);
  unsigned long long opened = 0;
  const auto ad = AdditionalData(file);
  // A non-zero result means the tag did not match, and nothing of the payload is parsed.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(payload.data(), &opened, nullptr, sealed.data(),
                                                 sealed.size(), ad.data(), ad.size(), nonce,
                                                 key.Bytes().data()) != 0) {
    return Reject("authentication failed (tampered, damaged or sealed with another key)");
  }
  payload.resize(opened);
  Decoded decoded = DecodePayload(payload);
  // The decoded table holds its own copies of the strings, so wiping the buffer does not affect
  // the result.
  sodium_memzero(payload.data(), payload.size());
  return decoded;
}

}  // namespace gh::secure_store
