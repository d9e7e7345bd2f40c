// The one encoder and decoder of the wire format, used by the client and the server.
// Decoding never throws: malformed, truncated or oversized input yields an error text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Messages.h"

namespace gh::net {

struct DecodeResult {
  std::optional<Message> message;  // set on success
  std::string error;               // set on failure
  bool Ok() const { return message.has_value(); }
};

class Codec {
 public:
  // Header plus msgpack body. Encoding trusts the caller to respect the limits; the
  // decoder on the other side enforces them.
  static std::vector<std::uint8_t> Encode(const Message& message);
  static void EncodeInto(const Message& message, std::vector<std::uint8_t>& out);

  static DecodeResult Decode(std::span<const std::uint8_t> bytes);
  // Same, and logs a rejection (once, as a warning) naming `source`.
  static DecodeResult Decode(std::span<const std::uint8_t> bytes, std::string_view source);

  // Encoded size of one relayed state inside a batch (for splitting batches to fit a datagram).
  static std::size_t RelayedStateBytes(const RelayedState& state);
};

}  // namespace gh::net
