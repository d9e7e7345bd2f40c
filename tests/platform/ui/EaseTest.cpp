/*
 * Checks the easing functions against a table of known values, then checks end points, clamping
 * and name lookup for the whole enum.
 */
#include <gtest/gtest.h>

#include "platform/ui/Ease.h"

namespace gh::test {
namespace {

// The expected value can leave the range 0 to 1: Back and Elastic curves overshoot, as with
// -0.0877 for InBack at 0.5.
struct EaseSample {
  Ease ease;
  float t;
  float expected;
};

// Reference values of the standard curves.
const EaseSample kSamples[] = {
    {Ease::Linear, 0.25f, 0.25f},          {Ease::InSine, 0.5f, 0.29289f},
    {Ease::OutSine, 0.5f, 0.70711f},       {Ease::InOutSine, 0.25f, 0.14645f},
    {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},      {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::OutCubic, 0.2f, 0.488f},        {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.75f, 0.96875f},   {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},      {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},   {Ease::InCirc, 0.5f, 0.13397f},
    {Ease::OutCirc, 0.5f, 0.86603f},       {Ease::InOutCirc, 0.25f, 0.06699f},
    {Ease::InBack, 0.5f, -0.08770f},       {Ease::OutBack, 0.5f, 1.08770f},
    {Ease::InOutBack, 0.25f, -0.09968f},   {Ease::InElastic, 0.5f, -0.01563f},
    {Ease::OutElastic, 0.5f, 1.01563f},    {Ease::OutElastic, 0.1f, 1.25f},
    {Ease::InOutElastic, 0.75f, 0.98803f}, {Ease::InBounce, 0.5f, 0.23438f},
    {Ease::OutBounce, 0.5f, 0.76563f},     {Ease::OutBounce, 0.2f, 0.30250f},
    {Ease::InOutBounce, 0.25f, 0.11719f},
};

// The table is rounded to five decimals, hence the tolerance of 1e-4. As an example, OutCubic at
// 0.2 is 1 - 0.8^3 = 0.488.
TEST(EaseTest, SamplePointsMatchTheStandardCurves) {
  for (const auto& s : kSamples)
    EXPECT_NEAR(EaseValue(s.ease, s.t), s.expected, 1e-4f) << EaseName(s.ease) << " at " << s.t;
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsProgress) {
  // Walks the enum by number, so it relies on InOutBounce being the last value and on there being
  // no gaps. An ease added after it would go untested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(ease, 0.f), 0.f, 1e-5f) << EaseName(ease);
    EXPECT_NEAR(EaseValue(ease, 1.f), 1.f, 1e-5f) << EaseName(ease);
    // Progress outside 0 to 1 must give exactly the end value, so this compares without a
    // tolerance.
    EXPECT_EQ(EaseValue(ease, -2.f), EaseValue(ease, 0.f)) << EaseName(ease);
    EXPECT_EQ(EaseValue(ease, 3.f), EaseValue(ease, 1.f)) << EaseName(ease);
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
  }
  // Lookup accepts an "ease" prefix and ignores case; an unknown name gives an empty optional
  // instead of a default curve.
  EXPECT_EQ(EaseFromName("easeOutCubic"), Ease::OutCubic);
  EXPECT_EQ(EaseFromName("LINEAR"), Ease::Linear);
  EXPECT_FALSE(EaseFromName("wobbly").has_value());
}

}  // namespace
}  // namespace gh::test
