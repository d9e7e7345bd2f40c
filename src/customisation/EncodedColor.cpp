/*
 * Converts a colour to text and back in two layers: floats to bytes by shifting their bits, and
 * bytes to text in groups of three bytes and four characters. Decoding checks each layer before
 * using its result and answers a failure with a log entry and transparent black. Finite channels
 * survive the round trip bit for bit.
 */
#include "customisation/EncodedColor.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Log.h"

namespace gh {

namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The padding sign also gives -1, so the decoder has to handle it before calling this.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Shifting fixes the low byte first whatever the machine's own byte order: 1.0f, bits 0x3F800000,
// becomes 00 00 80 3F.
void PutFloat(std::vector<unsigned char>& out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

float GetFloat(std::span<const unsigned char> bytes) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return std::bit_cast<float>(bits);
}
}  // namespace

std::string EncodedColor::Base64Encode(std::span<const unsigned char> bytes) {
  std::string out;
  // Rounds up to whole groups: 17 bytes need (17 + 2) / 3 * 4 = 24 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    // n bytes fill n + 1 characters and the rest is padding. The last group of a 17-byte list has
    // n = 2: three characters and one "=".
    for (std::size_t k = 0; k < 4; ++k)
      out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=');
  }
  return out;
}

std::optional<std::vector<unsigned char>> EncodedColor::Base64Decode(std::string_view text) {
  // Empty text passes and yields an empty list, which Decode then rejects.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=') {
        // Padding only closes the last group, and only its last one or two characters.
        if (!last || k < 2) return std::nullopt;
        ++pad;
        // The shift keeps earlier sextets in their place, so the bytes below are still taken from
        // a full 24-bit group.
        group <<= 6;
        continue;
      }
      const int v = SextetOf(c);
      // The pad test rejects a character that follows padding, as in "AA=A".
      if (v < 0 || pad > 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(v);
    }
    out.push_back(static_cast<unsigned char>(group >> 16));
    // Each "=" drops one output byte: "AAA=" gives two bytes and "AA==" one.
    if (pad < 2) out.push_back(static_cast<unsigned char>(group >> 8));
    if (pad < 1) out.push_back(static_cast<unsigned char>(group));
  }
  return out;
}

std::string EncodedColor::Encode(glm::vec4 colour) {
  std::vector<unsigned char> bytes{kFloatListMarker};
  for (int i = 0; i < 4; ++i) PutFloat(bytes, colour[i]);
  return Base64Encode(bytes);
}

glm::vec4 EncodedColor::Decode(std::string_view text) {
  const auto bytes = Base64Decode(text);
  // The order matters: the list must exist and be non-empty before its first byte is read.
  const bool wellFormed =
      bytes && !bytes->empty() && (*bytes)[0] == kFloatListMarker && (bytes->size() - 1) % 4 == 0;
  if (!wellFormed) {
    Log::Error("rim colour '", text, "' is not an encoded list of floats; using transparent black");
    return glm::vec4(0.f);
  }
  const std::size_t count = (bytes->size() - 1) / 4;
  if (count < 4) {
    Log::Warning("rim colour '", text, "' holds ", count, " channels; using transparent black");
    return glm::vec4(0.f);
  }
  glm::vec4 colour(0.f);
  for (int i = 0; i < 4; ++i) {
    // Skips the marker, so the channels start at bytes 1, 5, 9 and 13.
    colour[i] = GetFloat(std::span(*bytes).subspan(1 + 4 * static_cast<std::size_t>(i), 4));
    if (!std::isfinite(colour[i])) {
      Log::Error("rim colour '", text,
                 "' holds a channel that is not a number; using transparent black");
      return glm::vec4(0.f);
    }
  }
  return colour;
}

}  // namespace gh
