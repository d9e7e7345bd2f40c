/*
 * Checks generated sounds by measuring their samples rather than by listening: peak, loop seam and
 * the level of single frequencies, the last through ToneLevel on clips taken straight from
 * AudioSynth. One test goes through Resources instead, to show that registered paths load as
 * clips. Most limits are ratios or comparisons between clips, so a clip's exact waveform may
 * change while its character holds. The last test needs no audio and checks EngineSoundCurve
 * against worked numbers, including inputs outside its range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AudioTestClips.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/EngineSoundCurve.h"
#include "platform/core/Resources.h"

namespace gh::test {
namespace {

// A NaN sample would be passed over, since std::max keeps its first argument when the comparison
// is false. A clip with no samples gives 0.
float Peak(const AudioClip& clip) {
  float peak = 0.f;
  for (float s : clip.Samples()) peak = std::max(peak, std::abs(s));
  return peak;
}

// The jump from the last sample back to the first, against the clip's own sample-to-sample
// steps: a seamless loop's seam is an ordinary step.
bool LoopsSeamlessly(const AudioClip& clip) {
  const auto s = clip.Samples();
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  // The 99th percentile stands in for the largest step, so a few sharp clicks inside the clip
  // cannot excuse a bad seam. The clip needs at least two samples, or there is no step to pick.
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  const float p99 = steps[steps.size() * 99 / 100];
  return std::abs(s.front() - s.back()) <= p99;
}

TEST(AudioSynthTest, EveryPathLoadsAPlayableClip) {
  Resources resources;
  RegisterSynthClips(resources);
  // Keeps the loop below from passing on a short or empty list.
  ASSERT_GE(AudioSynth::Paths().size(), 10u);
  for (std::string_view path : AudioSynth::Paths()) {
    SCOPED_TRACE(path);
    auto clip = resources.Load<AudioClip>(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->SampleRate(), AudioClip::kSampleRate);
    EXPECT_GT(clip->Length(), 0.005);
    EXPECT_LT(clip->Length(), 2.0);
    EXPECT_GT(Peak(*clip), 0.1f);
    EXPECT_LE(Peak(*clip), 1.f);
  }
  EXPECT_EQ(AudioSynth::ForPath("Sounds/none"), nullptr);
}

TEST(AudioSynthTest, ClipsAreTheSameEveryRun) {
  for (std::string_view path : AudioSynth::Paths()) {
    SCOPED_TRACE(path);
    const auto a = AudioSynth::ForPath(path), b = AudioSynth::ForPath(path);
    // Compares lengths as well as samples, with no tolerance.
    EXPECT_TRUE(std::ranges::equal(a->Samples(), b->Samples()));
  }
}

// RampClip(1000) climbs by 0.001 a sample to 0.999, so its seam is a jump of 0.999 against
// ordinary steps of 0.001.
TEST(AudioSynthTest, LoopsHaveNoSeam) {
  EXPECT_TRUE(LoopsSeamlessly(*AudioSynth::EngineLoop()));
  EXPECT_TRUE(LoopsSeamlessly(*AudioSynth::TyreScreech()));
  // A clip that stops dead at a non-zero level is caught.
  EXPECT_FALSE(LoopsSeamlessly(*RampClip(1000)));
}

TEST(AudioSynthTest, TheEngineLoopIsRichInHarmonicsOfItsFiring) {
  // Pitch shifting keeps a harmonic sound only if the loop is one: strong multiples of the
  // firing frequency, weaker half orders (uneven cylinders) and little in between.
  const auto clip = AudioSynth::EngineLoop();
  const float f0 = AudioSynth::kEngineLoopHz;
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    // The reference level is read 26 Hz above each harmonic, so the limits are relative to the
    // clip's own loudness.
    const float floor = ToneLevel(clip->Samples(), k * f0 + 26.f);
    EXPECT_GT(ToneLevel(clip->Samples(), k * f0), 10.f * floor);
    EXPECT_GT(ToneLevel(clip->Samples(), k * f0 - f0 / 2), 1.5f * floor);
  }
}

TEST(AudioSynthTest, TheHornSoundsTwoTones) {
  const auto clip = AudioSynth::Horn();
  const float low = ToneLevel(clip->Samples(), AudioSynth::kHornLowHz);
  const float high = ToneLevel(clip->Samples(), AudioSynth::kHornHighHz);
  const float between = ToneLevel(clip->Samples(), 457.f);
  EXPECT_GT(low, 10.f * between);
  EXPECT_GT(high, 10.f * between);
}

TEST(AudioSynthTest, FasterWhooshesAreShorterAndLouder) {
  using enum AudioSynth::WhooshSpeed;
  const AudioSynth::WhooshSpeed order[] = {Low, Medium, High, UltraHigh};
  // Comparing neighbours is enough: each strict step carries over to the whole order.
  for (std::size_t i = 1; i < 4; ++i) {
    const auto slower = AudioSynth::Whoosh(order[i - 1]), faster = AudioSynth::Whoosh(order[i]);
    EXPECT_LT(faster->Length(), slower->Length());
    EXPECT_GT(Peak(*faster), Peak(*slower));
  }
}

struct CurveCase {
  float rpm, load, pitch, volume;
};

TEST(EngineSoundCurveTest, PitchFollowsRpmAndVolumeFollowsLoad) {
  const EngineSoundCurve curve;
  // The expected volumes fit 0.35 + 0.65 * (0.6 * load + 0.4 * (rpm - 800) / 6200), with load and
  // the rpm share held to 0..1. At 800 rpm and full load that is 0.35 + 0.39 = 0.74. Pitch is rpm
  // / 3000 held to 0.25..3, so 20000 rpm gives 3 and not 6.67. NaN inputs give the lowest values.
  const CurveCase cases[] = {
      {3000.f, 0.f, 1.f, 0.35f + 0.65f * 0.4f * (2200.f / 6200.f)},
      {800.f, 0.f, 800.f / 3000.f, 0.35f},
      {800.f, 1.f, 800.f / 3000.f, 0.35f + 0.65f * 0.6f},
      {7000.f, 1.f, 7000.f / 3000.f, 1.f},
      {20000.f, 2.f, 3.f, 1.f},
      {0.f, -1.f, 0.25f, 0.35f},
      {std::nanf(""), std::nanf(""), 0.25f, 0.35f},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rpm " << c.rpm << " load " << c.load);
    EXPECT_NEAR(curve.Pitch(c.rpm), c.pitch, 1e-5f);
    EXPECT_NEAR(curve.Volume(c.rpm, c.load), c.volume, 1e-5f);
  }
}

}  // namespace
}  // namespace gh::test
