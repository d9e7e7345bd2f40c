/*
 * Converts between UTF-8 bytes and code points, dropping malformed input on the way in. The text
 * length and count functions go through Decode, so dropped bytes add nothing to them.
 */
#include "platform/ui/Utf8.h"

namespace gh::utf8 {

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  // Each code point takes at least one byte, so the byte count is a sufficient upper bound.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size()) {  // truncated at the end
        ok = false;
        break;
      }
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts with 3 from the lead, then (3 << 6) |
      // 0x29 gives U+00E9.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      // Only the lead is skipped, so the byte that broke the sequence is read afresh: C3 41 loses
      // C3 but keeps the letter A.
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    // Well-formed sequences can still hold forbidden values. C0 80 would spell zero in two bytes,
    // so it is dropped whole, as are surrogates and values above 10FFFF.
    const bool overlong =
        (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    out.push_back(cp);
  }
  return out;
}

// Values above 10FFFF give an empty string. U+20AC takes the three-byte branch and becomes E2 82
// AC.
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

std::string Encode(const std::vector<char32_t>& codePoints) {
  std::string out;
  for (char32_t cp : codePoints) out += Encode(cp);
  return out;
}

// Values from 10000 up need a surrogate pair in UTF-16, so U+1F600 counts as 2.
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
