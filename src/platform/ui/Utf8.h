// UTF-8 helpers for typed text: splitting into code points, lengths in UTF-16 code units
// (the unit of character limits and name-length rules) and encoding code points back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gh::utf8 {

// Code points of `text`; malformed bytes are skipped.
std::vector<char32_t> Decode(std::string_view text);
std::string Encode(char32_t codePoint);
std::string Encode(const std::vector<char32_t>& codePoints);
// Code points outside the basic plane count twice.
std::size_t Utf16Length(std::string_view text);
std::size_t Utf16Length(char32_t codePoint);
std::size_t CodePointCount(std::string_view text);

}  // namespace gh::utf8
