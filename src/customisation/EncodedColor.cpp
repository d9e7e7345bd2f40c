/*
 * Packs four float channels behind a marker byte and turns them into text, and reads such text
 * back. Encode goes through PutFloat and Base64Encode; Decode goes through Base64Decode, then
 * checks marker, length and channels before it returns a colour. Each rejected text is logged and
 * gives transparent black, so a caller cannot tell a rejection from a stored transparent black by
 * the result alone.
 */
#include "customisation/EncodedColor.h"

#include <sodium.h>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Log.h"

namespace gh {

namespace {
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;  // standard alphabet, "=" padded
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The bits after the last byte of a padded text: the encoder leaves them zero, and texts
// with stray ones always read as if they were zero, so they are cleared before decoding
// (sodium's decoder refuses them).
std::string ClearPadBits(std::string_view text) {
  std::string out(text);
  const std::size_t pad = out.ends_with("==") ? 2 : out.ends_with('=') ? 1 : 0;
  if (pad == 0 || out.size() <= pad) return out;
  char& last = out[out.size() - pad - 1];
  // A character outside the alphabet is left in place, for the decoder to refuse.
  const std::size_t sextet = kAlphabet.find(last);
  // With "==" the last character carries 2 data bits, with "=" it carries 4, always the upper ones
  // of its six. "AB==" has B = 1, and 1 & 0x30 = 0, so it becomes "AA==".
  if (sextet != std::string_view::npos) last = kAlphabet[sextet & (pad == 2 ? 0x30 : 0x3C)];
  return out;
}

void PutFloat(std::vector<unsigned char>& out, float value) {
  // Shifting the value instead of copying memory gives the same byte order on every host: 1.0 is
  // 0x3F800000 and is written 00 00 80 3F.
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
  // The length macro counts the terminating NUL: 17 bytes need 24 characters, so 25 are reserved.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), kVariant);
  out.pop_back();  // the terminating NUL
  return out;
}

std::optional<std::vector<unsigned char>> EncodedColor::Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  const std::string canonical = ClearPadBits(text);
  // An upper bound that ignores padding: 24 characters reserve 18 bytes, and one "=" leaves 17 in
  // use, hence the resize below.
  std::vector<unsigned char> out(text.size() / 4 * 3);
  std::size_t length = 0;
  // With no ignore list and no end pointer, sodium fails on a foreign character or on trailing
  // text instead of stopping there.
  if (sodium_base642bin(out.data(), out.size(), canonical.data(), canonical.size(), nullptr,
                        &length, nullptr, kVariant) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::string EncodedColor::Encode(glm::vec4 colour) {
  std::vector<unsigned char> bytes{kFloatListMarker};
  for (int i = 0; i < 4; ++i) PutFloat(bytes, colour[i]);
  return Base64Encode(bytes);
}

glm::vec4 EncodedColor::Decode(std::string_view text) {
  const auto bytes = Base64Decode(text);
  // An empty text decodes to zero bytes and is rejected here; the marker alone passes with a count
  // of 0 and gets the warning below.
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
    colour[i] = GetFloat(std::span(*bytes).subspan(1 + 4 * static_cast<std::size_t>(i), 4));
    // One infinite or NaN channel discards the whole colour, including channels already read.
    if (!std::isfinite(colour[i])) {
      Log::Error("rim colour '", text,
                 "' holds a channel that is not a number; using transparent black");
      return glm::vec4(0.f);
    }
  }
  return colour;
}

}  // namespace gh
