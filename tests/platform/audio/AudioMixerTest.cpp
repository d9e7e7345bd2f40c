/*
 * Tests the conversion between decibels and linear gain, and then the mixer built on it. Volumes
 * are set by parameter name in decibels, while groups form a tree and report a linear gain that
 * includes their parents. Each fixture test gets a new default mixer, so volumes set in one do not
 * reach another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace gh::test {
namespace {

struct DbCase {
  float db;
  float gain;
};

// The gain is 10^(dB/20), so -20 gives 0.1. From -80 down it is exactly silent, while -79 still
// gives 0.0001122, just far enough from 0 for the tolerance to tell. NaN counts as silence.
TEST(AudioMixerDecibels, MapToLinearGain) {
  const DbCase cases[] = {{0.f, 1.f},         {-6.f, 0.5012f},
                          {-20.f, 0.1f},      {-80.f, 0.f},
                          {-100.f, 0.f},      {6.f, 1.9953f},
                          {-79.f, 1.122e-4f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
  for (const DbCase& c : cases) {
    SCOPED_TRACE(c.db);
    EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f);
  }
}

// Zero and negative gains have no logarithm, so they map to the floor of -80.
TEST(AudioMixerDecibels, MapBackFromGain) {
  const DbCase cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-80.f, 0.f}, {-80.f, -1.f}};
  for (const DbCase& c : cases) {
    SCOPED_TRACE(c.gain);
    EXPECT_NEAR(AudioMixer::GainToDecibels(c.gain), c.db, 1e-3f);
  }
}

class GameMixerTest : public ::testing::Test {
 protected:
  std::shared_ptr<AudioMixer> mixer = AudioMixer::CreateDefault();
};

TEST_F(GameMixerTest, ExposesEveryGroupVolume) {
  for (const char* name :
       {"MasterVolume", "MusicVolume", "SFXVolume", "UIVolume", "EngineVolume", "volume"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(mixer->GetFloat(name).has_value());
    EXPECT_EQ(*mixer->GetFloat(name), 0.f);
  }
}

TEST_F(GameMixerTest, SetFloatReadsBackExactlyAndMovesTheGroupGain) {
  ASSERT_TRUE(mixer->SetFloat("volume", -15.f));
  EXPECT_EQ(*mixer->GetFloat("volume"), -15.f);  // the interior view compares exactly
  // The parameter named "volume" drives the Vehicle group: 10^(-15/20) is 0.1778.
  EXPECT_NEAR(mixer->FindGroup("Vehicle")->Gain(), 0.1778f, 1e-4f);
}

TEST_F(GameMixerTest, GainsMultiplyDownTheTree) {
  mixer->SetFloat("MasterVolume", -6.f);
  mixer->SetFloat("volume", -6.f);
  mixer->SetFloat("EngineVolume", -8.f);  // Engine sits under Vehicle
  // Multiplying gains adds decibels: -6, -6 and -8 make -20, a gain of 0.1. SFX hangs outside
  // Vehicle and gets only the master's -6.
  EXPECT_NEAR(mixer->FindGroup("Engine")->Gain(), std::pow(10.f, -20.f / 20.f), 1e-4f);
  EXPECT_NEAR(mixer->FindGroup("SFX")->Gain(), 0.5012f, 1e-4f);
  mixer->SetFloat("MasterVolume", -80.f);
  EXPECT_EQ(mixer->FindGroup("UI")->Gain(), 0.f);
}

TEST_F(GameMixerTest, OutOfRangeValuesAreClampedAndNanRejected) {
  mixer->SetFloat("SFXVolume", -200.f);
  EXPECT_EQ(*mixer->GetFloat("SFXVolume"), AudioMixer::kSilentDb);
  mixer->SetFloat("SFXVolume", 90.f);
  EXPECT_EQ(*mixer->GetFloat("SFXVolume"), AudioMixer::kMaxDb);
  // A refused NaN leaves the earlier value in place.
  EXPECT_FALSE(mixer->SetFloat("SFXVolume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(*mixer->GetFloat("SFXVolume"), AudioMixer::kMaxDb);
  EXPECT_TRUE(mixer->ClearFloat("SFXVolume"));
  EXPECT_EQ(*mixer->GetFloat("SFXVolume"), 0.f);
}

TEST_F(GameMixerTest, UnknownParameterFailsAndLogsOnce) {
  // The log is static, so it is emptied before an absolute count is taken.
  Log::Clear();
  float value = 3.f;
  EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", -3.f));
  EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", value));
  EXPECT_FALSE(mixer->GetFloat("NoSuchVolume").has_value());
  // A failed read leaves the caller's variable untouched.
  EXPECT_EQ(value, 3.f);
  EXPECT_EQ(Log::Count(LogLevel::Warning, "NoSuchVolume"), 1u);
}

TEST_F(GameMixerTest, AddGroupSharesKnownNamesAndRejectsUnknownParents) {
  EXPECT_EQ(mixer->AddGroup("SFX"), mixer->FindGroup("SFX"));
  EXPECT_EQ(mixer->AddGroup("Horns", "NoSuchParent"), nullptr);
  auto horns = mixer->AddGroup("Horns", "Vehicle");
  ASSERT_NE(horns, nullptr);
  EXPECT_EQ(horns->Parent(), mixer->FindGroup("Vehicle").get());
}

TEST_F(GameMixerTest, AGroupKeepsItsMixerAlive) {
  std::shared_ptr<AudioMixerGroup> sfx = mixer->FindGroup("SFX");
  // Drops the fixture's own reference, so from here on the group alone has to keep the mixer
  // usable.
  mixer.reset();
  EXPECT_EQ(sfx->Mixer().Name(), "Game");
  EXPECT_TRUE(sfx->Mixer().SetFloat("SFXVolume", -6.f));
  EXPECT_NEAR(sfx->Gain(), 0.5012f, 1e-4f);
}

}  // namespace
}  // namespace gh::test
