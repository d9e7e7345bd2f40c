/*
 * Checks how audio sources behave through the audio system, using a backend that makes no sound
 * but keeps the parameters and positions of its voices. A source's `Play` or `PlayOneShot` starts
 * voices in the system, which passes gain, pan, pitch and pause on to the backend. Engine frames
 * move the clock and pick up changes made in the scene or the mixer. The tests therefore run a
 * known number of frames and compare the source's position and the last parameters pushed. One
 * fixture supplies the scene with its listener, a half-second clip and these helpers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "support/TestServices.h"

namespace gh::test {
namespace {

constexpr double kFrame = 1.0 / 64.0;  // exact in binary: positions add up without drift

class AudioSourceTest : public ::testing::Test {
 protected:
  // Scene 0 holds the one listener that spatial tests measure from, at its default position.
  // "Other" has none and serves as the target for scene changes.
  AudioSourceTest() {
    engine.AddScene("Track",
                    [](Scene& s) { s.CreateObject("Camera").AddComponent<AudioListener>(); });
    engine.AddScene("Other", [](Scene&) {});
    engine.LoadScene(0);
    audio = &engine.Require<AudioSystem>();
  }
  Scene& scene() { return *engine.ActiveScene(); }
  // The position is set before the component is added, so a source that starts playing at once is
  // already in its place.
  AudioSource& MakeSource(AudioSourceSettings settings, glm::vec3 position = {}) {
    Object& o = scene().CreateObject("Speaker");
    o.GetTransform().SetPosition(position);
    return o.AddComponent<AudioSource>(std::move(settings));
  }
  // Runs whole frames and rounds a partial one up: 0.125 s is 8 frames. The small tolerance keeps
  // an exact multiple from gaining an extra frame.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
  }
  // Casting to a reference throws if another kind of backend is in use, so a wrong set-up fails
  // loudly.
  NullAudioBackend& Null() { return dynamic_cast<NullAudioBackend&>(audio->Backend()); }
  // What the backend was last told for the source's first voice.
  VoiceParams Pushed(const AudioSource& source) {
    const auto voices = audio->VoicesOf(source);
    if (voices.empty()) ADD_FAILURE() << "no voice";
    const VoiceParams* p = voices.empty() ? nullptr : Null().Params(voices[0]);
    return p ? *p : VoiceParams{.gain = -1.f};
  }

  EngineWith<AudioSystem> engine;
  AudioSystem* audio = nullptr;
  std::shared_ptr<AudioClip> halfSecond = ConstantClip(0.5);
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthThenStops) {
  AudioSource& source = MakeSource({.clip = halfSecond});
  source.Play();
  // 29 frames, just short of the clip's 0.5 s. The four frames that follow bring it to 0.515625 s,
  // past the end, which frees the voice and returns the position to 0.
  Run(0.453125);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.453125, 1e-6);
  Run(0.0625);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0);
  EXPECT_EQ(audio->VoiceCount(), 0u);
  EXPECT_EQ(Null().VoiceCount(), 0u);
  EXPECT_EQ(source.PlayCount(), 1);
}

TEST_F(AudioSourceTest, ALoopKeepsPlayingAndWraps) {
  AudioSource& source = MakeSource({.clip = halfSecond, .loop = true});
  source.Play();
  // Three full rounds of 0.5 s and then 0.125 s into the fourth.
  Run(1.625);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.125, 1e-6);
  // Ending the loop does not cut the sound: the current round plays out from 0.125 s, so the stop
  // comes within the next 0.5 s.
  source.SetLoop(false);
  Run(0.5);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndOutliveARestart) {
  AudioSource& source = MakeSource({.clip = halfSecond});
  source.PlayOneShot();
  Run(0.25);
  source.PlayOneShot(ConstantClip(1.0), 0.5f);
  source.Play();
  // Two one-shots and the main voice. `Play` adds to the one-shots instead of replacing them.
  EXPECT_EQ(audio->VoicesOf(source).size(), 3u);
  EXPECT_NEAR(Pushed(source).gain, 1.f, 1e-6f);  // the main voice comes first
  // The first one-shot is now at 0.625 s, past its half second. The main clip is at 0.375 s of 0.5
  // s and the second copy at 0.375 s of 1 s.
  Run(0.375);  // the first one-shot is over, the main clip and the second copy go on
  EXPECT_EQ(audio->VoicesOf(source).size(), 2u);
  source.Play();  // restarts the main clip only
  EXPECT_EQ(audio->VoicesOf(source).size(), 2u);
  EXPECT_NEAR(source.Time(), 0.0, 1e-9);
  source.Stop();  // and Stop ends everything
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio->VoiceCount(), 0u);
  // One-shots and restarts both count: two calls of `PlayOneShot` and two of `Play`.
  EXPECT_EQ(source.PlayCount(), 4);
}

struct PitchCase {
  float pitch;
  double after;  // seconds of play
  bool playing;
  double time;  // position in the clip
};

TEST_F(AudioSourceTest, PitchSetsThePlaybackSpeed) {
  // Position is pitch times time: 2 x 0.125 gives 0.25, and 0.5 x 0.75 gives 0.375. At 2 x 0.28125
  // = 0.5625 the clip has run out, so the position is back at 0. Pitch 0 stands still but still
  // counts as playing, and pitch 9 is held to 4, which gives 4 x 0.0625 = 0.25.
  const PitchCase cases[] = {{1.f, 0.25, true, 0.25},  {2.f, 0.125, true, 0.25},
                             {2.f, 0.28125, false, 0}, {0.5f, 0.75, true, 0.375},
                             {0.f, 2.0, true, 0.0},    {9.f, 0.0625, true, 0.25}};  // 4x at most
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " after " << c.after);
    AudioSource& source = MakeSource({.clip = halfSecond, .pitch = c.pitch});
    source.Play();
    Run(c.after);
    EXPECT_EQ(source.IsPlaying(), c.playing);
    EXPECT_NEAR(source.Time(), c.time, 1e-6);
    // The sources stay in the scene, so each case silences its own before the next begins.
    source.Stop();
  }
}

TEST_F(AudioSourceTest, PitchChangesTakeEffectWithinTheFrame) {
  AudioSource& source = MakeSource({.clip = halfSecond});
  source.Play();
  Run(0.125);
  source.SetPitch(2.f);
  Run(0.125);
  // 0.125 s at normal speed plus 0.125 s at double speed; the part already played is not rescaled.
  EXPECT_NEAR(source.Time(), 0.375, 1e-6);
  EXPECT_FLOAT_EQ(Pushed(source).pitch, 2.f);
}

struct GainCase {
  const char* what;
  AudioSourceSettings settings;
  float gain;
};

TEST_F(AudioSourceTest, VolumeAndMuteSetTheGainButNotTheClock) {
  // Gain is held between 0 and 1, so a volume of 3 plays at 1. A volume that is not a number
  // counts as silence and does not reach the backend as such.
  const GainCase cases[] = {
      {"full", {.volume = 1.f}, 1.f},      {"half", {.volume = 0.5f}, 0.5f},
      {"zero", {.volume = 0.f}, 0.f},      {"muted", {.volume = 1.f, .mute = true}, 0.f},
      {"over full", {.volume = 3.f}, 1.f}, {"not a number", {.volume = std::nanf("")}, 0.f},
  };
  // Copied on purpose: the clip belongs to the fixture and is filled in per case, while the table
  // stays const.
  for (GainCase c : cases) {
    SCOPED_TRACE(c.what);
    c.settings.clip = halfSecond;
    AudioSource& source = MakeSource(c.settings);
    source.Play();
    Run(0.25);
    EXPECT_TRUE(source.IsPlaying());
    // The same position is expected in every row, since a voice at gain 0 is kept running and not
    // dropped.
    EXPECT_NEAR(source.Time(), 0.25, 1e-6);
    EXPECT_NEAR(Pushed(source).gain, c.gain, 1e-6f);
    source.Stop();
  }
}

TEST_F(AudioSourceTest, MixerGroupsScaleTheGain) {
  AudioSource& effect = MakeSource({.clip = halfSecond, .output = audio->Group("SFX")});
  AudioSource& engineSound = MakeSource({.clip = halfSecond, .output = audio->Group("Engine")});
  AudioSource& plain = MakeSource({.clip = halfSecond});  // no group: the Master bus
  for (AudioSource* s : {&effect, &engineSound, &plain}) s->Play();
  // Mixer values are decibels, turned into gain by 10^(dB/20): -6 gives 0.5012 and -15 gives
  // 0.1778. The parameter named "volume" acts on the "Engine" group alone here, so `plain` stays
  // at 1.
  audio->Mixer()->SetFloat("SFXVolume", -6.f);
  audio->Mixer()->SetFloat("volume", -15.f);  // the whole vehicle bus
  Run(kFrame);
  EXPECT_NEAR(Pushed(effect).gain, 0.5012f, 1e-4f);
  EXPECT_NEAR(Pushed(engineSound).gain, 0.1778f, 1e-4f);
  EXPECT_NEAR(Pushed(plain).gain, 1.f, 1e-6f);
  // By the formula -80 dB would still leave 0.0001; the exact 0 expected below shows that this
  // level is treated as silence. Master also reaches the sources in both groups.
  audio->Mixer()->SetFloat("MasterVolume", -80.f);
  Run(kFrame);
  for (AudioSource* s : {&effect, &engineSound, &plain}) EXPECT_EQ(Pushed(*s).gain, 0.f);
}

struct DistanceCase {
  AudioRolloff rolloff;
  float blend;
  float distance;
  float gain;
};

TEST_F(AudioSourceTest, SpatialSourcesFadeWithDistanceFromTheListener) {
  using enum AudioRolloff;
  // Logarithmic gain is 1/distance, held at 1 below distance 1 and frozen beyond the maximum, so
  // 2000 counts as 50 and gives 0.02. Linear falls from 1 at distance 1 to 0 at 50: at 25.5 it is
  // 1 - 24.5/49 = 0.5. The blend mixes this with the flat gain of 1, so half of it at distance 2
  // gives (1 + 0.5)/2 = 0.75.
  const DistanceCase cases[] = {
      {Logarithmic, 1.f, 0.5f, 1.f},   {Logarithmic, 1.f, 2.f, 0.5f},
      {Logarithmic, 1.f, 10.f, 0.1f},  {Logarithmic, 1.f, 2000.f, 1.f / 50.f},  // max 50
      {Linear, 1.f, 1.f, 1.f},         {Linear, 1.f, 25.5f, 0.5f},
      {Linear, 1.f, 50.f, 0.f},        {Linear, 1.f, 80.f, 0.f},
      {Logarithmic, 0.5f, 2.f, 0.75f}, {Logarithmic, 0.f, 10.f, 1.f},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " blend " << c.blend);
    AudioSource& source = MakeSource(
        {.clip = halfSecond, .spatialBlend = c.blend, .maxDistance = 50.f, .rolloff = c.rolloff},
        {0.f, 0.f, c.distance});
    source.Play();
    // Read without running a frame: `Play` has to work out the distance itself, so that a far
    // source does not begin at full gain.
    EXPECT_NEAR(Pushed(source).gain, c.gain, 1e-5f);
    source.Stop();
  }
}

TEST_F(AudioSourceTest, MovingSourcesAndListenersUpdateGainAndPan) {
  AudioSource& source =
      MakeSource({.clip = halfSecond, .loop = true, .spatialBlend = 1.f}, {4, 0, 0});
  source.Play();
  EXPECT_NEAR(Pushed(source).gain, 0.25f, 1e-5f);
  EXPECT_NEAR(Pushed(source).pan, 1.f, 1e-5f);  // on the listener's right
  source.GetTransform().SetPosition({0, 0, 2});
  // Moving a transform pushes nothing by itself; the new gain and pan are read after a frame.
  Run(kFrame);
  EXPECT_NEAR(Pushed(source).gain, 0.5f, 1e-5f);
  EXPECT_NEAR(Pushed(source).pan, 0.f, 1e-5f);  // straight ahead
  // This point is on the left of a listener facing the original way. Turned by half a circle it
  // lies on the right, so a pan of 1 proves that the listener's rotation is used and not just its
  // position.
  source.GetTransform().SetPosition({-2, 0, 0});
  scene().Find("Camera")->GetTransform().SetRotation(
      glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  Run(kFrame);
  EXPECT_NEAR(Pushed(source).pan, 1.f, 1e-5f);  // the listener turned round
}

TEST_F(AudioSourceTest, WithoutAListenerSpatialSourcesPlayFlat) {
  scene().Find("Camera")->SetActive(false);
  // At distance 100 a fade would leave the gain far below 1, so full gain shows that distance is
  // ignored when nobody listens.
  AudioSource& source = MakeSource({.clip = halfSecond, .spatialBlend = 1.f}, {0, 0, 100});
  source.Play();
  EXPECT_EQ(audio->ActiveListener(), nullptr);
  EXPECT_NEAR(Pushed(source).gain, 1.f, 1e-6f);
}

TEST_F(AudioSourceTest, TheListenerEnabledLastHears) {
  AudioListener* first = audio->ActiveListener();
  ASSERT_NE(first, nullptr);
  Object& second = scene().CreateObject("Second camera");
  auto& other = second.AddComponent<AudioListener>();
  EXPECT_EQ(audio->ActiveListener(), &other);
  // Switching off the newer listener hands hearing back to the earlier one, which was on all the
  // time.
  second.SetActive(false);
  EXPECT_EQ(audio->ActiveListener(), first);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsVoicesExceptThoseThatIgnoreIt) {
  AudioSource& game = MakeSource({.clip = halfSecond});
  AudioSource& menu = MakeSource({.clip = halfSecond, .ignoreListenerPause = true});
  game.Play();
  menu.Play();
  Run(0.125);
  audio->SetPaused(true);  // e.g. while an advertisement plays
  // The pause reaches the backend at once, before another frame runs.
  EXPECT_TRUE(Pushed(game).paused);
  Run(0.25);
  EXPECT_NEAR(game.Time(), 0.125, 1e-6);
  // `menu` went on through the pause, 0.125 + 0.25 s, while `game` held at 0.125 s and resumes
  // from there below.
  EXPECT_NEAR(menu.Time(), 0.375, 1e-6);
  audio->SetPaused(false);
  Run(0.125);
  EXPECT_NEAR(game.Time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, GlobalMuteAndVolumeScaleEverything) {
  AudioSource& source = MakeSource({.clip = halfSecond, .volume = 0.8f});
  source.Play();
  audio->SetVolume(0.5f);
  // The source's volume and the global one multiply: 0.8 x 0.5 = 0.4. Mute is kept apart from
  // both, which is why lifting it below brings back 0.4.
  EXPECT_NEAR(Pushed(source).gain, 0.4f, 1e-6f);
  audio->SetMuted(true);
  EXPECT_EQ(Pushed(source).gain, 0.f);
  Run(0.25);
  EXPECT_NEAR(source.Time(), 0.25, 1e-6);  // muted sound keeps time
  audio->SetMuted(false);
  EXPECT_NEAR(Pushed(source).gain, 0.4f, 1e-6f);
}

TEST_F(AudioSourceTest, AppPauseHoldsEveryVoice) {
  // `ignoreListenerPause` exempts a source from the audio system's own pause but not from the
  // application's, so this source must stand still.
  AudioSource& source = MakeSource({.clip = halfSecond, .ignoreListenerPause = true});
  source.Play();
  Run(0.125);
  engine.SetApplicationPaused(true);
  Run(0.25);
  EXPECT_NEAR(source.Time(), 0.125, 1e-6);
  engine.SetApplicationPaused(false);
  Run(0.125);
  EXPECT_NEAR(source.Time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, PauseHoldsTheSourceUntilUnPause) {
  AudioSource& source = MakeSource({.clip = halfSecond});
  source.Play();
  source.PlayOneShot();
  Run(0.125);
  source.Pause();
  // A paused source does not count as playing, though its voices are kept; `IsPaused` tells it
  // apart from a stopped one.
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  Run(0.25);
  EXPECT_NEAR(source.Time(), 0.125, 1e-6);
  source.UnPause();
  Run(0.125);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.25, 1e-6);
  // The one-shot was held and resumed together with the main voice; both are at 0.25 s of 0.5 s.
  EXPECT_EQ(audio->VoicesOf(source).size(), 2u);
}

TEST_F(AudioSourceTest, DestroyingOrSwitchingOffASourceStopsItsVoices) {
  AudioSource& destroyed = MakeSource({.clip = halfSecond, .loop = true});
  AudioSource& hidden = MakeSource({.clip = halfSecond, .loop = true});
  AudioSource& removed = MakeSource({.clip = halfSecond, .loop = true});
  for (AudioSource* s : {&destroyed, &hidden, &removed}) {
    s->Play();
    s->PlayOneShot();
  }
  // Three sources with a looping main voice and a one-shot each.
  EXPECT_EQ(audio->VoiceCount(), 6u);
  // Three ways to lose a source: its object is destroyed, its object is switched off, or just the
  // component is destroyed. The main voices loop, so none of them could have ended by itself
  // within one frame.
  scene().Destroy(destroyed.GetObject());
  hidden.GetObject().SetActive(false);
  scene().Destroy(removed);
  Run(kFrame);
  EXPECT_EQ(audio->VoiceCount(), 0u);
  // Checked in the backend as well, where a voice the system had merely forgotten would still be
  // counted.
  EXPECT_EQ(Null().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, LoadingAnotherSceneStopsItsSources) {
  MakeSource({.clip = halfSecond, .loop = true}).Play();
  Object& kept = scene().CreateObject("Music");
  // Takes the object out of the scene's lifetime, so its looping voice is the one that remains
  // after the load.
  kept.DontDestroyOnLoad();
  AudioSource& music =
      kept.AddComponent<AudioSource>(AudioSourceSettings{.clip = halfSecond, .loop = true});
  music.Play();
  engine.LoadScene("Other");
  Run(kFrame);
  EXPECT_EQ(audio->VoiceCount(), 1u);
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWheneverTheSourceIsEnabled) {
  AudioSource& source = MakeSource({.clip = halfSecond, .playOnAwake = true});
  // Adding the component enables it, which starts the clip without a call to `Play`. Switching the
  // object off and on starts it again, hence a play count of 2.
  EXPECT_TRUE(source.IsPlaying());
  source.GetObject().SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  source.GetObject().SetActive(true);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.PlayCount(), 2);
}

TEST_F(AudioSourceTest, ADisabledSourceOrAMissingClipPlaysNothing) {
  AudioSource& disabled = MakeSource({.clip = halfSecond});
  disabled.SetEnabled(false);
  disabled.Play();
  disabled.PlayOneShot();
  AudioSource& silent = MakeSource({});
  silent.Play();
  silent.PlayOneShot(nullptr);
  EXPECT_EQ(audio->VoiceCount(), 0u);
  // Refused calls leave the play count alone, so it tells how often a sound really started.
  EXPECT_EQ(disabled.PlayCount() + silent.PlayCount(), 0);
}

TEST_F(AudioSourceTest, SwappingTheClipStopsTheOldOne) {
  AudioSource& source = MakeSource({.clip = halfSecond, .loop = true});
  source.Play();
  source.SetClip(ConstantClip(1.0));
  // The clip loops, so the stop can come from nothing but the swap. The new clip does not start by
  // itself; it needs another `Play`.
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  source.Settings().clip = halfSecond;  // direct edits are seen by the end of the frame
  Run(kFrame);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, SwitchingBackendsKeepsVoicesWhereTheyWere) {
  AudioSource& source = MakeSource({.clip = halfSecond, .loop = true});
  source.Play();
  Run(0.25);
  // Voices are carried over to the new backend with their positions, so the source goes on from
  // 0.25 s and does not notice the change.
  audio->UseBackend(std::make_unique<NullAudioBackend>());
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.25, 1e-6);
  Run(0.125);
  EXPECT_NEAR(source.Time(), 0.375, 1e-6);
  audio->UseBackend(nullptr);  // falls back to a null backend
  EXPECT_EQ(audio->Backend().Name(), "null");
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, TheDriverCanPlayAndReadASource) {
  AudioSource& source = MakeSource({.clip = halfSecond});
  const TypeInfo* info = TypeRegistry::Global().Find("AudioSource");
  ASSERT_NE(info, nullptr);
  // Looks the method up by name as the driver does, with no argument. Fields are read through a
  // pointer to the component, and the clip reads as its name, which `ConstantClip` sets to
  // "constant".
  info->methods.at("Play")(source, std::nullopt);
  EXPECT_EQ(info->fields.at("isPlaying")(&source), true);
  EXPECT_EQ(info->fields.at("clip")(&source), "constant");
  EXPECT_EQ(info->fields.at("playCount")(&source), 1);
}

}  // namespace
}  // namespace gh::test
