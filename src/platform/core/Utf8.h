// The one UTF-8 decoder: well-formed sequences as the Unicode standard defines them (no
// overlong forms, no surrogates, nothing beyond U+10FFFF). Text for display replaces each
// ill-formed part with U+FFFD (one per maximal ill-formed subpart, the standard's practice);
// validation (text off the wire) rejects it. Also lengths in UTF-16 code units, the unit of
// character limits and name-length rules, and encoding code points back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gh::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

// One step of decoding at `text[pos]`: the code point (kReplacement when ill-formed) and
// how many bytes it took (at least one while pos is inside the text).
struct Step {
  char32_t codePoint = kReplacement;
  std::size_t length = 0;
  bool valid = false;
};
Step DecodeAt(std::string_view text, std::size_t pos);

// The code points of `text`, ill-formed parts replaced by U+FFFD.
std::u32string Decode(std::string_view text);
// True when `text` is well-formed UTF-8 throughout.
bool IsValid(std::string_view text);

// Nothing for a value beyond U+10FFFF.
std::string Encode(char32_t codePoint);
std::string Encode(std::u32string_view codePoints);
// Code points outside the basic plane count twice.
std::size_t Utf16Length(std::string_view text);
std::size_t Utf16Length(char32_t codePoint);
std::size_t CodePointCount(std::string_view text);

}  // namespace gh::utf8
