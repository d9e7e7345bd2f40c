/*
 * Checks text measuring and glyph layout on two fonts, the default one and the built-in one, by
 * running the same tests with a bool parameter that picks the font. Expectations are mostly
 * relations between measurements, so they hold for either font's metrics. Loading a font that does
 * not exist is tested apart.
 */
#include <gtest/gtest.h>

#include "platform/core/Utf8.h"
#include "platform/render/Font.h"

namespace gh {
namespace {

class Fonts : public ::testing::TestWithParam<bool> {
 protected:
  std::shared_ptr<Font> Make() { return GetParam() ? Font::BuiltIn() : Font::Default(); }
};

TEST_P(Fonts, MeasureScalesWithSizeLengthAndLines) {
  auto font = Make();
  ASSERT_NE(font, nullptr);
  const glm::vec2 one = font->Measure("Gearhouse", 20.f);
  const glm::vec2 twice = font->Measure("Gearhouse", 40.f);
  EXPECT_GT(one.x, 40.f);
  EXPECT_NEAR(twice.x, one.x * 2.f, 0.5f);
  EXPECT_GT(font->Measure("Gearhouse garage", 20.f).x, one.x);
  // Two lines double the height, and the wider line, here the second, sets the width.
  const glm::vec2 lines = font->Measure("Gear\nhouse garage", 20.f);
  EXPECT_NEAR(lines.y, one.y * 2.f, 1e-3f);
  EXPECT_NEAR(lines.x, font->Measure("house garage", 20.f).x, 1e-3f);
  EXPECT_FLOAT_EQ(font->Measure("", 20.f).x, 0.f);
}

TEST_P(Fonts, LayoutPlacesGlyphsWithinTheLineBox) {
  auto font = Make();
  std::vector<GlyphQuad> quads;
  const float end = font->LayoutLine(utf8::Decode("Hi 42"), 30.f, {100.f, 50.f}, quads);
  EXPECT_EQ(quads.size(), 4u);  // the space has no glyph
  // LayoutLine returns the absolute pen position, so the starting x of 100 is taken off before
  // comparing with the measured width.
  EXPECT_NEAR(end - 100.f, font->Measure("Hi 42", 30.f).x, 1e-3f);
  for (const GlyphQuad& q : quads) {
    EXPECT_LT(q.min.x, q.max.x);
    EXPECT_LT(q.min.y, 50.f);  // the field's padding reaches below the baseline
    EXPECT_GT(q.max.y, 50.f + 15.f);
    EXPECT_LT(q.max.y, 50.f + font->Ascent(30.f) + 10.f);
    EXPECT_GT(q.uvMax.x, q.uvMin.x);
  }
  EXPECT_GT(font->Atlas()->Version(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DejaVuAndBuiltIn, Fonts, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BuiltIn" : "Default"; });

TEST(Font, MissingFileGivesNoFont) {
  EXPECT_EQ(Font::Load("no/such/font.ttf"), nullptr);
}

}  // namespace
}  // namespace gh
