/*
 * Checks three components that play sounds: on hover and click, after a list of delays, and on
 * slider changes. Each test builds a canvas scene, steps frames by hand, feeds the mouse where it
 * needs to and reads PlayCount. Counts run on through a test, so each check includes the plays
 * before it.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "settings/Slider_sound.h"
#include "settings/click_sound.h"
#include "settings/spawn_sound.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<AudioClip> Beep() {
  return std::make_shared<AudioClip>("beep", 1, std::vector<float>(4410, 0.2f));
}

AudioSource& Source(Scene& s, std::string name) {
  return s.CreateObject(std::move(name))
      .AddComponent<AudioSource>(AudioSourceSettings{.clip = Beep()});
}

class SoundCueTest : public ::testing::Test {
 protected:
  void Build(std::function<void(Scene&, Object& canvas)> build) {
    // The lambda holds its own copy of build, so the registered scene does not depend on the
    // argument's lifetime.
    engine.AddScene("Test", [build](Scene& s) { build(s, UIFactory::CreateCanvas(s, "Canvas")); });
    engine.LoadScene(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  AudioSource& Sound(std::string_view name) {
    return *engine.ActiveScene()->Find(name)->GetComponent<AudioSource>();
  }
  // Runs one frame after feeding the input so that the interface sees it. Without a pressed value
  // the button keeps its state, which is how a drag is made; a click takes two calls, press and
  // release.
  void Pointer(glm::vec2 p, std::optional<bool> pressed = {}) {
    Input& input = engine.Require<Input>();
    input.FeedMouseMove(p);
    if (pressed) input.FeedMouseButton(MouseButton::Left, *pressed);
    Frames(1);
  }
  test::PlatformEngine engine;
};

TEST_F(SoundCueTest, ClickSoundPlaysOnHoverAndClickAndStaysSilentWithoutAHoverSound) {
  Build([](Scene& s, Object& canvas) {
    AudioSource& hover = Source(s, "HoverSound");
    AudioSource& click = Source(s, "ClickSound");
    Object& a = UIFactory::CreateButton(s, "A", &canvas, "a");
    // Offsets count from the canvas centre, at 960, 540 for the pointer, so A lies at x 660 and B
    // at x 1260.
    a.GetComponent<RectTransform>()->anchoredPosition = {-300.f, 0.f};
    auto& cueA = a.AddComponent<click_sound>();
    cueA.Hover = &hover;
    cueA.Click = &click;
    Object& b = UIFactory::CreateButton(s, "B", &canvas, "b");
    b.GetComponent<RectTransform>()->anchoredPosition = {300.f, 0.f};
    // B has no hover sound and shares its click source with A, so the click count goes on from 1
    // to 2.
    b.AddComponent<click_sound>().Click = &click;
  });
  Frames(1);
  Pointer({660.f, 540.f});  // onto A
  EXPECT_EQ(Sound("HoverSound").PlayCount(), 1);
  Pointer({660.f, 540.f}, true);
  Pointer({660.f, 540.f}, false);
  EXPECT_EQ(Sound("ClickSound").PlayCount(), 1);
  EXPECT_TRUE(Sound("ClickSound").IsPlaying());
  Pointer({1260.f, 540.f});  // onto B: no hover sound of its own
  EXPECT_EQ(Sound("HoverSound").PlayCount(), 1);
  Pointer({1260.f, 540.f}, true);
  Pointer({1260.f, 540.f}, false);
  EXPECT_EQ(Sound("ClickSound").PlayCount(), 2);
}

TEST_F(SoundCueTest, SpawnSoundWaitsSuccessivelyFromEachPlay) {
  Build([](Scene& s, Object& canvas) {
    AudioSource& first = Source(s, "First");
    AudioSource& second = Source(s, "Second");
    auto& cue = UIFactory::CreateImage(s, "Panel", &canvas).AddComponent<spawn_sound>();
    cue.Sounds = {&first, &second};
    // Each wait counts from the previous play: 0.5, 1 and 1 mean plays at 0.5, 1.5 and 2.5 s.
    // Times2 does the same for the second sound, with one play at 2 s.
    cue.Times = {0.5f, 1.f, 1.f};
    cue.Times2 = {2.f};
  });
  // Frames of 1/64 s add up exactly, so each play falls on an exact frame.
  constexpr double kExact = 1.0 / 64.0;
  std::vector<double> firstPlays, secondPlays;
  int seenFirst = 0, seenSecond = 0;
  // 256 frames are 4 s, long enough to show that nothing follows the play at 2.5 s.
  for (int frame = 0; frame < 256; ++frame) {
    engine.Frame(kExact);
    const double t = engine.GetTime().TimeSinceStart();
    if (Sound("First").PlayCount() != seenFirst) {
      seenFirst = Sound("First").PlayCount();
      firstPlays.push_back(t);
    }
    if (Sound("Second").PlayCount() != seenSecond) {
      seenSecond = Sound("Second").PlayCount();
      secondPlays.push_back(t);
    }
  }
  // Started with the first frame: plays 0.5, 1.5 and 2.5 s later.
  ASSERT_EQ(firstPlays.size(), 3u);
  // Exact equality works because multiples of 1/64 have no rounding error. The added kExact is the
  // time of the first frame, from which the waits count.
  EXPECT_EQ(firstPlays[0], kExact + 0.5);
  EXPECT_EQ(firstPlays[1], kExact + 1.5);
  EXPECT_EQ(firstPlays[2], kExact + 2.5);
  ASSERT_EQ(secondPlays.size(), 1u);
  EXPECT_EQ(secondPlays[0], kExact + 2.0);
  // Calling it again adds two more schedules; an empty list plays nothing.
  auto& cue = *engine.ActiveScene()->Find("Panel")->GetComponent<spawn_sound>();
  cue.Times2.clear();
  cue.PlaySound();
  // 32 frames are 0.5 s and bring the fourth play; the 160 after them reach 3 s, past the plays at
  // 1.5 and 2.5 s.
  for (int i = 0; i < 32; ++i) engine.Frame(kExact);
  EXPECT_EQ(Sound("First").PlayCount(), 4);
  for (int i = 0; i < 160; ++i) engine.Frame(kExact);
  EXPECT_EQ(Sound("First").PlayCount(), 6);
  EXPECT_EQ(Sound("Second").PlayCount(), 1);
}

TEST_F(SoundCueTest, SliderSoundPlaysOncePerValueChange) {
  Build([](Scene& s, Object& canvas) {
    AudioSource& tick = Source(s, "Tick");
    Object& slider = UIFactory::CreateSlider(s, "Volume", &canvas, 0.f, 10.f, 0.f);
    slider.GetComponent<Slider>()->SetWholeNumbers(true);
    slider.AddComponent<Slider_sound>().SLider_Sound = &tick;
  });
  Frames(1);
  auto& cue = *engine.ActiveScene()->Find("Volume")->GetComponent<Slider_sound>();
  // The test does not set TheSlider, so the component must have found the slider on its own
  // object.
  EXPECT_EQ(cue.TheSlider.Get(), engine.ActiveScene()->Find("Volume")->GetComponent<Slider>());
  // A drag across the 400-wide slider (x 760..1160) in steps of 40 px: one value each.
  Pointer({760.f, 540.f}, true);  // value stays 0: no change, no sound
  EXPECT_EQ(Sound("Tick").PlayCount(), 0);
  // Gives the values 1 to 5, five changes. The next position, (965 - 760) / 40 = 5.125, rounds to
  // 5 again and stays silent.
  for (float x = 800.f; x <= 960.f; x += 40.f) Pointer({x, 540.f});
  Pointer({965.f, 545.f});  // same value
  Pointer({965.f, 540.f}, false);
  EXPECT_EQ(cue.TheSlider->Value(), 5.f);
  EXPECT_EQ(Sound("Tick").PlayCount(), 5);
  // A direct call plays although the value is still 5, so OnSlider itself does not check for a
  // change.
  cue.OnSlider();
  EXPECT_EQ(Sound("Tick").PlayCount(), 6);
}

}  // namespace
}  // namespace gh::test
