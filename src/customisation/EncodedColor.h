// The stored form of a wheel's rim colour: standard Base64 (RFC 4648, "=" padded) of a
// list of floats: byte 0 is the list marker 0, then red, green, blue and alpha as
// little-endian IEEE-754 singles. One decoder for every reader of the wheel keys.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class EncodedColor {
 public:
  static constexpr unsigned char kFloatListMarker = 0;

  // The 17-byte list of the four channels, Base64 encoded.
  static std::string Encode(glm::vec4 colour);
  // The colour stored in `text`. A text that is no Base64 of marker 0 followed by whole
  // 4-byte finite floats is rejected with one error line; a list of fewer than four floats
  // reads as transparent black too (one warning). More than four floats use the first four.
  static glm::vec4 Decode(std::string_view text);

  // --- the layers underneath, for tests and other readers
  static std::string Base64Encode(std::span<const unsigned char> bytes);
  // Empty when `text` is not strict standard Base64 (length a multiple of 4, padding only
  // at the end, no other characters); the unused bits before the padding are ignored.
  static std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text);
};

}  // namespace gh
