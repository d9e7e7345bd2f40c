// The one UTF-8 decoder: well-formed text decodes as written, each ill-formed part becomes
// one U+FFFD for display (the standard's maximal-subpart rule), and validation rejects it.
#include <gtest/gtest.h>

#include "platform/core/Utf8.h"

namespace gh {
namespace {

// One row of the tables below. The name appears in failure messages, as the bytes themselves may
// not print.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string shown;  // what Decode gives for display
};

TEST(Utf8Test, WellFormedTextDecodesAndIsValid) {
  // Some literals are split because a hex escape would swallow a following b. The row with NUL
  // gives its length, 1 + 2 + 3 + 4 = 10 bytes, since the text would otherwise end at the first
  // byte.
  const std::vector<Utf8Case> cases = {
      {"ascii", "plain", U"plain"},
      {"two bytes",
       "a\xC3\xA7"
       "b",
       U"a\u00E7b"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"lowest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
       std::u32string(U"\0\u0080\u0800\U00010000", 4)},
      {"highest", "\x7F\xDF\xBF\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       U"\u007F\u07FF\uD7FF\uE000\uFFFF\U0010FFFF"},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(utf8::Decode(c.bytes), c.shown) << c.name;
    EXPECT_TRUE(utf8::IsValid(c.bytes)) << c.name;
    EXPECT_EQ(utf8::Encode(c.shown), c.bytes) << c.name;
  }
}

TEST(Utf8Test, IllFormedPartsBecomeOneReplacementEachAndFailValidation) {
  // A byte that cannot continue the sequence starts a new part: 80 may not follow E0, so E0 80 AF
  // gives three marks. E2 82 is a correct beginning cut short and gives one.
  const std::vector<Utf8Case> cases = {
      {"stray continuation", "x\x80y", U"x\uFFFDy"},
      {"invalid lead", "x\xFFy", U"x\uFFFDy"},
      {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead beyond U+10FFFF", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated at the end", "\xE2\x82", U"\uFFFD"},
      {"truncated before text", "\xF0\x9F\x9Ax", U"\uFFFDx"},
      {"truncated before a lead", "\xC3\xC3\xA7", U"\uFFFD\u00E7"},
  };
  // Encoding back is not checked here: U+FFFD does not tell which bytes it replaced.
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(utf8::Decode(c.bytes), c.shown) << c.name;
    EXPECT_FALSE(utf8::IsValid(c.bytes)) << c.name;
  }
}

TEST(Utf8Test, LengthsCountCodePointsAndUtf16Units) {
  // Six bytes, but four characters: G, r and two letters of two bytes each.
  EXPECT_EQ(utf8::CodePointCount("Gr\xC3\xBC\xC3\x9F"), 4u);
  EXPECT_EQ(utf8::Utf16Length("a\xF0\x9F\x9A\x97"), 3u);  // outside the basic plane: two
  EXPECT_EQ(utf8::Utf16Length("\xFF"), 1u);               // shown as one U+FFFD
}

}  // namespace
}  // namespace gh
