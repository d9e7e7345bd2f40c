// The stored rim colour text: standard Base64 of marker 0 and four little-endian floats.
#include <gtest/gtest.h>

#include "customisation/EncodedColor.h"
#include "platform/core/Log.h"

namespace gh {
namespace {

// Colours pass through two layers here: raw Base64, which works on bytes, and the colour layer on
// top, which checks the marker byte and reads the floats. The tests pin the exact text as well as
// the round trip, because texts already stored must keep their meaning. Text that cannot give a
// colour yields transparent black and one log line instead of an exception, with the level telling
// damaged text from text with too few floats.
TEST(EncodedColor, GreyHasItsKnownTextAndColoursRoundTrip) {
  EXPECT_EQ(EncodedColor::Encode({0.5f, 0.5f, 0.5f, 1.f}), "AAAAAD8AAAA/AAAAPwAAgD8=");
  EXPECT_EQ(EncodedColor::Decode("AAAAAD8AAAA/AAAAPwAAgD8="), glm::vec4(0.5f, 0.5f, 0.5f, 1.f));
  // Exact equality is right even for values such as 148/255, since the float bytes are carried
  // over unchanged.
  for (const glm::vec4 c : {glm::vec4(0.f), glm::vec4(1.f), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f),
                            glm::vec4(148 / 255.f, 201 / 255.f, 115 / 255.f, 1.f)})
    EXPECT_EQ(EncodedColor::Decode(EncodedColor::Encode(c)), c);
}

// The lengths run through all three endings: two "=", one "=" and none.
TEST(EncodedColor, Base64MatchesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    const std::string_view p(plain);
    EXPECT_EQ(
        EncodedColor::Base64Encode({reinterpret_cast<const unsigned char*>(p.data()), p.size()}),
        encoded);
    const auto back = EncodedColor::Base64Decode(encoded);
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(back) << encoded;
    EXPECT_EQ(std::string(back->begin(), back->end()), plain);
  }
}

// The marker and five floats make 1 + 5 * 4 = 21 bytes; the 9 at the end must be ignored, not
// rejected.
TEST(EncodedColor, MoreThanFourFloatsUseTheFirstFour) {
  std::vector<unsigned char> bytes{0};
  for (float f : {0.25f, 0.5f, 0.75f, 1.f, 9.f}) {
    const auto* b = reinterpret_cast<const unsigned char*>(&f);  // little-endian host
    bytes.insert(bytes.end(), b, b + 4);
  }
  EXPECT_EQ(EncodedColor::Decode(EncodedColor::Base64Encode(bytes)),
            glm::vec4(0.25f, 0.5f, 0.75f, 1.f));
}

// Stored texts of four, five and six floats (one "=", none, "=="), and the same with
// stray bits after the last byte, which have always read as if they were zero.
TEST(EncodedColor, StoredTextsOfEveryPaddingReadAsBefore) {
  const glm::vec4 quarterSteps(0.25f, 0.5f, 0.75f, 1.f), red(1.f, 0.f, 0.f, 1.f),
      tenths(0.1f, 0.2f, 0.3f, 0.4f);
  // The last three rows change only bits that padding discards. Before one "=", the last digit has
  // two spare bits: "8" is 60 and "9" is 61, so both give the same byte. Before "==" there are
  // four, so "A" (0), "B" (1) and "P" (15) read alike. A stricter decoder would lose these
  // colours.
  const std::pair<const char*, glm::vec4> stored[] = {
      {"AAAAgD4AAAA/AABAPwAAgD8=", quarterSteps},
      {"AAAAgD8AAAAAAAAAAAAAgD8AABBB", red},
      {"AM3MzD3NzEw+mpmZPs3MzD4AAADAAABgQA==", tenths},
      {"AAAAgD4AAAA/AABAPwAAgD9=", quarterSteps},
      {"AM3MzD3NzEw+mpmZPs3MzD4AAADAAABgQB==", tenths},
      {"AM3MzD3NzEw+mpmZPs3MzD4AAADAAABgQP==", tenths}};
  for (const auto& [text, colour] : stored) EXPECT_EQ(EncodedColor::Decode(text), colour) << text;
  // Encoding writes the spare bits as zero, so it gives the first text and not the fourth, though
  // both decode to this colour.
  EXPECT_EQ(EncodedColor::Encode(quarterSteps), stored[0].first);
}

struct Malformed {
  const char* text;
  LogLevel level;  // the one line it logs
};

class EncodedColorMalformed : public ::testing::TestWithParam<Malformed> {};

// The log is shared by the whole process, so only lines after the mark are counted. Echo is
// switched back on before the assertions, because a failing ASSERT returns at once and would leave
// it off for later tests.
TEST_P(EncodedColorMalformed, ReadsAsTransparentBlackWithOneLine) {
  Log::SetEcho(false);
  const std::size_t mark = Log::NextLineNumber();
  EXPECT_EQ(EncodedColor::Decode(GetParam().text), glm::vec4(0.f));
  const auto lines = Log::Since(mark);
  Log::SetEcho(true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, GetParam().level);
}

// Error means the text or its bytes are invalid; Warning means they are well formed but hold fewer
// than four floats. For example, 16 bytes leave 15 after the marker, which is no whole number of
// floats, so Error; 13 bytes leave 12, exactly three floats, so Warning. The row with five "=" is
// 28 characters long, a multiple of four, so a length check alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodedColorMalformed,
    ::testing::Values(Malformed{"", LogLevel::Error},                              // nothing at all
                      Malformed{"AAAAAD8AAAA/AAAAPwAAgD8", LogLevel::Error},       // length
                      Malformed{"AAAA=D8AAAA/AAAAPwAAgD8=", LogLevel::Error},      // inner padding
                      Malformed{"AAAAAD8AAAA/AAAAPwAAg===", LogLevel::Error},      // three "="
                      Malformed{"AAAAAD8AAAA/AAAAPwAAgD8=====", LogLevel::Error},  // "=" group
                      Malformed{"AAAAAD8AAAA/AAAAPwAAgD*=", LogLevel::Error},      // alphabet
                      Malformed{"AQAAAD8AAAA/AAAAPwAAgD8=", LogLevel::Error},      // marker 1
                      Malformed{"AAAAAD8AAAA/AAAAPwAAgA==", LogLevel::Error},      // 16 bytes
                      Malformed{"AAAAwH8AAAA/AAAAPwAAgD8=", LogLevel::Error},      // a NaN channel
                      Malformed{"AAAAAD8AAAA/AAAAPw==", LogLevel::Warning},        // three floats
                      Malformed{"AA==", LogLevel::Warning}));                      // no floats

}  // namespace
}  // namespace gh
