/*
 * Plays sounds through the SDL backend on SDL's dummy device, first directly and then through an
 * audio system, and checks the fallback when a driver cannot be opened. The device calls back on
 * its own thread, so the tests poll for results with a deadline and do not count frames. Where the
 * dummy device is not available they skip instead of failing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AudioTestClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/Pump.h"
#include "support/TestServices.h"

namespace gh::test {
namespace {

// Polls until `done` holds; the dummy device calls back on its own clock, so this waits
// for its thread, with a deadline far beyond what it needs.
bool WaitFor(const std::function<bool()>& done) {
  return test::PumpUntil([] {}, done, std::chrono::seconds(10));
}

const SdlAudioSettings kDummy{.bufferFrames = 512, .driver = "dummy"};

TEST(SdlAudioBackendTest, PlaysAClipOnTheDummyDeviceAndCloses) {
  Log::Clear();
  auto backend = SdlAudioBackend::Open(kDummy);
  if (!backend) GTEST_SKIP() << "no SDL dummy audio device here";
  EXPECT_GT(backend->DeviceRate(), 0);
  const VoiceId id = backend->Start(ConstantClip(0.05, 0.5f), 0.0, {.gain = 0.8f});
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(WaitFor([&] { return backend->CallbackCount() >= 4; }));
  EXPECT_TRUE(WaitFor([&] { return !backend->IsPlaying(id); }));
  // The clip's level times the voice's gain: 0.5 x 0.8 = 0.4.
  EXPECT_NEAR(backend->PeakOutput(), 0.4f, 1e-3f);
  backend->Advance(0.0);
  EXPECT_EQ(backend->VoiceCount(), 0u);
  // Closes the device before the log is counted, so a warning raised while closing would fail the
  // test too.
  backend.reset();
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST(SdlAudioBackendTest, AnAudioSystemPlaysThroughIt) {
  EngineWith<AudioSystem> engine;
  engine.AddScene("S", [](Scene& s) {
    s.CreateObject("Horn").AddComponent<AudioSource>(
        AudioSourceSettings{.clip = ConstantClip(0.1)});
  });
  engine.LoadScene(0);
  auto& audio = engine.Require<AudioSystem>();
  audio.UseBackend(SdlAudioBackend::OpenOrNull(kDummy));
  if (audio.Backend().Name() != "sdl") GTEST_SKIP() << "no SDL dummy audio device here";
  auto* horn = engine.ActiveScene()->Find("Horn")->GetComponent<AudioSource>();
  horn->Play();
  EXPECT_TRUE(horn->IsPlaying());
  // `WaitFor` does nothing between polls, so the condition runs the engine frame itself before
  // asking the source.
  EXPECT_TRUE(WaitFor([&] {
    engine.Frame(1.0 / 60.0);
    return !horn->IsPlaying();
  }));
  EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST(SdlAudioBackendTest, AnUnusableDriverFallsBackToSilence) {
  Log::Clear();
  auto backend = SdlAudioBackend::OpenOrNull({.driver = "no-such-driver"});
  // If SDL audio is already up, the bad driver name proves nothing, so the test steps aside.
  if (backend->Name() == "sdl") GTEST_SKIP() << "SDL audio was already running";
  EXPECT_EQ(backend->Name(), "null");
  EXPECT_EQ(Log::Count(LogLevel::Warning, "audio"), 1u);
}

}  // namespace
}  // namespace gh::test
