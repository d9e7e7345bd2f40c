// SecureStoreFormat: the file format of SecureFilePrefs, a sealed envelope (authenticated
// encryption) around a versioned table of typed keys. One encoder and one decoder for all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gh {
class SecureKey;
}

namespace gh::secure_store {

// A stored value; the alternative held is the key's type.
using Value = std::variant<std::int32_t, float, bool, std::string>;
// Keys in byte order, so a table always encodes the same way.
using Table = std::map<std::string, Value, std::less<>>;

// Envelope, version 1:
//   magic "GHSS" (4 bytes) | envelope version (1 byte) | nonce (24 bytes) | ciphertext
// The ciphertext is XChaCha20-Poly1305 (IETF) of the payload under the install key, with
// its 16-byte tag at the end. Magic and version are the additional data, so they are
// authenticated too. Every file gets a fresh random nonce.
//
// Payload, version 1 (integers little-endian):
//   version (u16) | entry count (u32) | entries, keys strictly ascending (byte order)
//   entry: type (u8) | key length (u32) | key bytes | value
//   value by type: 1 int = i32; 2 float = IEEE-754 bits as u32; 3 bool = u8 (0 or 1);
//                  4 string = length (u32) + bytes
inline constexpr std::array<unsigned char, 4> kMagic = {'G', 'H', 'S', 'S'};
inline constexpr std::uint8_t kEnvelopeVersion = 1;
inline constexpr std::uint16_t kPayloadVersion = 1;
inline constexpr std::size_t kNonceBytes = 24;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kHeaderBytes = kMagic.size() + 1 + kNonceBytes;
// Files above this size are refused unread, and a table that would exceed it is not written.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// The largest payload that seals into a file of at most kMaxFileBytes.
inline constexpr std::size_t kMaxPayloadBytes = kMaxFileBytes - kHeaderBytes - kTagBytes;
// A payload's size is its header plus the sum of its entries' sizes.
inline constexpr std::size_t kPayloadHeaderBytes = 2 + 4;

enum class ValueType : std::uint8_t { Int = 1, Float = 2, Bool = 3, String = 4 };

// Encoded size of one entry, so a store can keep its table within kMaxPayloadBytes.
std::size_t EntryBytes(std::string_view key, const Value& value);

struct Decoded {
  std::optional<Table> table;  // set on success
  std::string error;           // why the input was rejected otherwise
};

std::vector<unsigned char> EncodePayload(const Table& table);
Decoded DecodePayload(std::span<const unsigned char> payload);

// Seals a table into file content; empty when it would exceed kMaxFileBytes.
std::optional<std::vector<unsigned char>> EncodeFile(const Table& table, const SecureKey& key);
// The decoder of store files: checks the envelope, authenticates, decrypts, decodes.
Decoded DecodeFile(std::span<const unsigned char> file, const SecureKey& key);

}  // namespace gh::secure_store
