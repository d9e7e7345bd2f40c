/*
 * Drives SoftwareMixer by hand, with no device or thread: a test starts voices on simple clips,
 * asks for a block of output and compares samples with values worked out beforehand. Constant
 * clips show gain, and ramp clips show which clip frame was read. Skip moves voices on without
 * output and has to agree with mixing about loops and ends. The last test covers how AudioClip
 * treats bad input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AudioTestClips.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/core/Log.h"

namespace gh::test {
namespace {

// Mixing at the clips' own rate makes one output frame read one clip frame at pitch 1.
constexpr int kRate = AudioClip::kSampleRate;

class SoftwareMixerTest : public ::testing::Test {
 protected:
  // Output is interleaved stereo: frame k has its left sample at 2k and its right at 2k + 1.
  std::vector<float> Mix(std::size_t frames, int rate = kRate) {
    std::vector<float> out(frames * 2, 99.f);  // stale data must be overwritten
    mixer.Mix(out, rate);
    return out;
  }
  SoftwareMixer mixer;
};

struct PanCase {
  float pan, left, right;
};

TEST_F(SoftwareMixerTest, GainAndPanScaleEachSide) {
  const PanCase cases[] = {
      {0.f, 0.25f, 0.25f}, {1.f, 0.f, 0.25f}, {-1.f, 0.25f, 0.f}, {-0.5f, 0.25f, 0.125f}};
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.pan);
    const VoiceId id = mixer.Start(ConstantClip(0.1), 0.0, {.gain = 0.5f, .pan = c.pan});
    const auto out = Mix(64);
    EXPECT_NEAR(out[20], c.left, 1e-6f);
    EXPECT_NEAR(out[21], c.right, 1e-6f);
    // The clip is far longer than 64 frames, so a voice left running would add to the next case.
    mixer.Stop(id);
  }
}

struct RateCase {
  float pitch;
  int outputRate;
  double step;  // clip frames per output frame
};

// The step is pitch * 44100 / output rate. At 48000 that is 0.91875, so output frame 7 reads clip
// position 6.43 and expects 0.00643; the tolerance is tight enough to demand interpolation between
// samples. The largest step reads 512 frames, well inside the 4000 of the ramp, so no case reaches
// the end.
TEST_F(SoftwareMixerTest, PitchAndDeviceRateSetTheReadSpeed) {
  const RateCase cases[] = {{1.f, kRate, 1.0},
                            {2.f, kRate, 2.0},
                            {0.5f, kRate, 0.5},
                            {1.f, 22050, 2.0},
                            {1.f, 48000, 44100.0 / 48000.0}};
  for (const RateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.outputRate);
    const VoiceId id = mixer.Start(RampClip(4000), 0.0, {.pitch = c.pitch});
    const auto out = Mix(256, c.outputRate);
    for (std::size_t k : {0u, 1u, 7u, 100u, 255u})
      EXPECT_NEAR(out[2 * k], 0.001 * k * c.step, 1e-5);
    // Position is in seconds of the clip, so pitch 2 has moved 512 clip frames after 256 output
    // frames.
    EXPECT_NEAR(mixer.Position(id) * kRate, 256 * c.step, 1e-6);
    mixer.Stop(id);
  }
}

TEST_F(SoftwareMixerTest, AClipEndsUnlessItLoops) {
  const VoiceId once = mixer.Start(RampClip(100), 0.0, {});
  auto out = Mix(256);
  EXPECT_FLOAT_EQ(out[2 * 99], 0.099f);
  EXPECT_EQ(out[2 * 100], 0.f);
  EXPECT_FALSE(mixer.IsPlaying(once));
  // An ended voice stops playing by itself; the count is checked after Collect has cleared it out.
  mixer.Collect();
  EXPECT_EQ(mixer.VoiceCount(), 0u);

  const VoiceId looped = mixer.Start(RampClip(100), 0.0, {.loop = true});
  out = Mix(256);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.f);  // back at the start
  // Frame 250 of a 100-frame loop reads clip frame 50.
  EXPECT_FLOAT_EQ(out[2 * 250], 0.05f);
  EXPECT_TRUE(mixer.IsPlaying(looped));
}

TEST_F(SoftwareMixerTest, StereoClipsKeepTheirSides) {
  auto clip = std::make_shared<AudioClip>("stereo", 2, std::vector<float>{1.f, -1.f, 1.f, -1.f});
  mixer.Start(clip, 0.0, {.gain = 0.5f});
  const auto out = Mix(2);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
}

TEST_F(SoftwareMixerTest, GainChangesRampAcrossOneBlock) {
  const VoiceId id = mixer.Start(ConstantClip(1.0, 1.f), 0.0, {.gain = 1.f});
  // Lets the voice settle at full gain first, so the next block has a level to fall from.
  Mix(128);
  mixer.SetParams(id, {.gain = 0.f});
  const auto out = Mix(128);
  EXPECT_GT(out[0], 0.95f);
  // Gain falls in a straight line over the 128 frames, so halfway through it is near 0.5 and the
  // last frame reaches 0. A sudden drop would be heard as a click.
  EXPECT_NEAR(out[2 * 64], 0.5f, 0.02f);
  EXPECT_NEAR(out[2 * 127], 0.f, 1e-6f);
}

TEST_F(SoftwareMixerTest, PausedVoicesAreSilentAndHoldTheirPlace) {
  const VoiceId id = mixer.Start(ConstantClip(1.0), 0.25, {.paused = true});
  const auto out = Mix(128);
  EXPECT_EQ(out[10], 0.f);
  mixer.Skip(0.5);
  EXPECT_DOUBLE_EQ(mixer.Position(id), 0.25);
  // Default parameters are not paused, so this resumes the voice from 0.25.
  mixer.SetParams(id, {});
  mixer.Skip(0.5);
  EXPECT_DOUBLE_EQ(mixer.Position(id), 0.75);
}

TEST_F(SoftwareMixerTest, SkipLoopsAndEndsLikeMixing) {
  const VoiceId looped = mixer.Start(ConstantClip(0.5), 0.0, {.pitch = 2.f, .loop = true});
  const VoiceId once = mixer.Start(ConstantClip(0.5), 0.0, {});
  mixer.Skip(0.3);
  // 0.3 s at pitch 2 covers 0.6 s of clip, which wraps past the 0.5 s end to 0.1.
  EXPECT_NEAR(mixer.Position(looped), 0.1, 1e-9);
  EXPECT_TRUE(mixer.IsPlaying(once));
  mixer.Seek(once, 0.45);
  // From 0.45 this would reach 0.55, past the end of the 0.5 s clip.
  mixer.Skip(0.1);
  EXPECT_FALSE(mixer.IsPlaying(once));
}

TEST_F(SoftwareMixerTest, RefusesEmptyClipsAndVoicesBeyondTheLimit) {
  EXPECT_EQ(mixer.Start(nullptr, 0.0, {}), 0u);
  EXPECT_EQ(mixer.Start(std::make_shared<AudioClip>("none", 1, std::vector<float>{}), 0.0, {}), 0u);
  auto clip = ConstantClip(0.1);
  for (std::size_t i = 0; i < SoftwareMixer::kMaxVoices; ++i)
    ASSERT_NE(mixer.Start(clip, 0.0, {}), 0u);
  // Cleared after the voices are filled, so the count covers just the two refusals, which share
  // one warning.
  Log::Clear();
  EXPECT_EQ(mixer.Start(clip, 0.0, {}), 0u);
  EXPECT_EQ(mixer.Start(clip, 0.0, {}), 0u);
  EXPECT_EQ(Log::Count(LogLevel::Warning, "voices busy"), 1u);
}

// Three samples do not divide into stereo frames. Twelve do divide into six channels, so that clip
// is refused for its channel count alone, and the third for its rate of 10.
TEST(AudioClipTest, BadShapesGiveAnEmptyClip) {
  EXPECT_TRUE(AudioClip("odd", 2, {0.f, 0.f, 0.f}).Empty());
  EXPECT_TRUE(AudioClip("six", 6, std::vector<float>(12)).Empty());
  EXPECT_TRUE(AudioClip("rate", 1, std::vector<float>(10), 10).Empty());
  const AudioClip nan("nan", 1, {std::numeric_limits<float>::quiet_NaN(), 0.5f});
  // A NaN sample is replaced by silence, while the clip itself stays usable.
  EXPECT_EQ(nan.Sample(0, 0), 0.f);
  EXPECT_DOUBLE_EQ(AudioClip("s", 2, std::vector<float>(88200)).Length(), 1.0);
}

}  // namespace
}  // namespace gh::test
