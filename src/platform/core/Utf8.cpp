#include "platform/core/Utf8.h"

#include <cstdint>

namespace gh::utf8 {
namespace {

// The range the second byte may take after a lead byte; the later ones are 80..BF always.
// This one check rules out overlong forms (E0, F0), surrogates (ED) and beyond U+10FFFF (F4).
struct Lead {
  std::size_t length = 0;  // 0: not a lead byte
  std::uint8_t secondMin = 0x80;
  std::uint8_t secondMax = 0xBF;
};

Lead LeadOf(std::uint8_t b) {
  if (b < 0x80) return {1};
  if (b < 0xC2) return {};  // continuation bytes and the overlong C0, C1
  if (b < 0xE0) return {2};
  if (b == 0xE0) return {3, 0xA0};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3};
  if (b == 0xF0) return {4, 0x90};
  if (b < 0xF4) return {4};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {};  // F5..FF
}

}  // namespace

Step DecodeAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  const Lead l = LeadOf(lead);
  if (l.length == 0) return {kReplacement, 1, false};
  if (l.length == 1) return {lead, 1, true};
  char32_t cp = lead & (0x7F >> l.length);
  for (std::size_t k = 1; k < l.length; ++k) {
    const std::uint8_t min = k == 1 ? l.secondMin : 0x80;
    const std::uint8_t max = k == 1 ? l.secondMax : 0xBF;
    if (pos + k >= text.size()) return {kReplacement, k, false};  // cut short
    const auto b = static_cast<std::uint8_t>(text[pos + k]);
    // The bytes so far are one ill-formed part; decoding resumes at `b`.
    if (b < min || b > max) return {kReplacement, k, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, l.length, true};
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Step s = DecodeAt(text, i);
    out.push_back(s.codePoint);
    i += s.length;
  }
  return out;
}

bool IsValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Step s = DecodeAt(text, i);
    if (!s.valid) return false;
    i += s.length;
  }
  return true;
}

std::string Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  for (char32_t cp : codePoints) out += Encode(cp);
  return out;
}

std::size_t Utf16Length(char32_t cp) {
  return cp >= 0x10000 ? 2 : 1;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  for (char32_t cp : Decode(text)) n += Utf16Length(cp);
  return n;
}

std::size_t CodePointCount(std::string_view text) {
  return Decode(text).size();
}

}  // namespace gh::utf8
