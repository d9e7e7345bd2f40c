/*
 * Steps an engine at a fixed frame time and checks where animated UI elements are at chosen
 * moments. Build makes a scene with a hidden element and a button, and each test configures its
 * animation there before the element is first shown. The tests then show or press something,
 * advance by seconds and compare position or scale, with tolerances measured in frames. The tween
 * service's active count tells whether an animation has really ended.
 */
#include <gtest/gtest.h>

#include "lobby/ButtonAnim_1.h"
#include "lobby/RectTransformPositionAnimation.h"
#include "lobby/RectTransformScaleAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIFactory.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using Step = RectTransformPositionAnimation::AnimationProperty;
using ScaleStep = RectTransformScaleAnimation::AnimationProperty;

// Two one-second steps: right along x, then up along y.
std::vector<Step> TwoSteps() {
  return {Step{{0.f, 0.f, 0.f}, {100.f, 0.f, 0.f}, 0.f, 1.f, Ease::Linear},
          Step{{100.f, 0.f, 0.f}, {100.f, 100.f, 0.f}, 0.f, 1.f, Ease::Linear}};
}

class AnimationTest : public ::testing::Test {
 protected:
  // An element "Moving" (inactive until Show) under a canvas, and a button "Press".
  void Build(std::function<void(Object& moving)> setup) {
    engine.AddScene("Test", [setup](Scene& s) {
      Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
      Object& moving = UIFactory::CreateImage(s, "Moving", &canvas);
      // Hidden before setup runs, so adding a component does not enable it while its step list is
      // still empty.
      moving.SetActive(false);
      setup(moving);
      Object& press = UIFactory::CreateButton(s, "Press", &canvas, "press");
      press.AddComponent<ButtonAnim_1>();
    });
    engine.LoadScene(0);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Rounds to the nearest frame. 0.15 s is 9 frames, and a quotient landing just below 9 would
  // otherwise be cut to 8.
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
  // Looks the element up by name each time, and must find it while it is inactive too.
  Object& moving() { return *engine.ActiveScene()->Find("Moving"); }
  glm::vec2 Position() { return moving().GetComponent<RectTransform>()->anchoredPosition; }
  RectTransformPositionAnimation& anim() {
    return *moving().GetComponent<RectTransformPositionAnimation>();
  }

  PlatformEngine engine;
};

TEST_F(AnimationTest, RepeatingAnimationPlaysEveryStepThenStartsOverUntilDisabled) {
  Build([](Object& o) {
    auto& a = o.AddComponent<RectTransformPositionAnimation>();
    a.animationProperties = TwoSteps();
    a.beginAnimationsOnEnable = true;
    a.repeatAnimation = true;
  });
  // Moves the element away from every step's start, so that the reset on showing it is visible.
  moving().GetComponent<RectTransform>()->anchoredPosition = {-50.f, -50.f};
  moving().SetActive(true);
  EXPECT_EQ(Position(), glm::vec2(0.f));  // reset to step 0's start
  // The schedule holds over many cycles (a step may show a frame late, never drift).
  for (int cycle = 0; cycle < 6; ++cycle) {
    Seconds(0.5);
    // The element moves 100 units a second, or 1.67 a frame. A tolerance of 2.5 therefore accepts
    // one late frame but not two, and a delay growing with each two-second cycle would fail.
    EXPECT_NEAR(Position().x, 50.f, 2.5f) << cycle;
    EXPECT_EQ(Position().y, 0.f);
    Seconds(1.0);
    EXPECT_EQ(Position().x, 100.f);
    EXPECT_NEAR(Position().y, 50.f, 2.5f) << cycle;
    Seconds(0.5);
  }
  // Disabling mid-step: the element jumps to the step's end and nothing more happens.
  Seconds(0.5);
  ASSERT_NEAR(Position().x, 50.f, 2.5f);
  moving().SetActive(false);
  EXPECT_EQ(Position(), glm::vec2(100.f, 0.f));
  EXPECT_EQ(engine.Require<TweenService>().ActiveCount(), 0u);
  // Long enough for the rest of the schedule to play, had disabling stopped only the current tween
  // and not the queued step.
  Seconds(3.0);
  EXPECT_EQ(Position(), glm::vec2(100.f, 0.f));
  // Showing it again replays from the start.
  moving().SetActive(true);
  EXPECT_EQ(Position(), glm::vec2(0.f));
  Seconds(0.5);
  EXPECT_NEAR(Position().x, 50.f, 4.f);
}

TEST_F(AnimationTest, NotContinuingButRepeatingPlaysTheGivenStepOnceThenStepZeroForever) {
  Build([](Object& o) {
    auto& a = o.AddComponent<RectTransformPositionAnimation>();
    a.animationProperties = TwoSteps();
    a.repeatAnimation = true;
  });
  moving().SetActive(true);
  // Starts at step 1 by hand, since playing on enable is left off; false means that the following
  // steps are not played in turn.
  anim().StartAnimation(1, false);
  Seconds(0.5);
  EXPECT_EQ(Position().x, 100.f);
  EXPECT_NEAR(Position().y, 50.f, 4.f);
  for (int cycle = 0; cycle < 6; ++cycle) {
    // The first half second ended midway through step 1, so every further second lands midway
    // through a step. An x of 50 with y at 0 can only be step 0.
    Seconds(1.0);
    EXPECT_NEAR(Position().x, 50.f, 2.5f) << cycle;
    EXPECT_EQ(Position().y, 0.f) << cycle;
  }
}

TEST_F(AnimationTest, WithoutRepeatTheLastStepEndsIt) {
  Build([](Object& o) {
    auto& a = o.AddComponent<RectTransformPositionAnimation>();
    a.animationProperties = TwoSteps();
    // Step 0 runs from 0 to 1 s, the delay lasts until 1.5 s and step 1 ends at 2.5 s. The checks
    // at 1.25 s and 3.25 s fall inside the delay and after the end.
    a.animationProperties[1].startDelay = 0.5f;
    a.beginAnimationsOnEnable = true;
  });
  moving().SetActive(true);
  Seconds(1.25);  // in the second step's delay
  EXPECT_EQ(Position(), glm::vec2(100.f, 0.f));
  EXPECT_GT(anim().eventTransitionState.RemainingTime(), 0.f);
  Seconds(2.0);
  EXPECT_EQ(Position(), glm::vec2(100.f, 100.f));
  EXPECT_EQ(engine.Require<TweenService>().ActiveCount(), 0u);
}

TEST_F(AnimationTest, AnEmptyStepListIsOneConfigurationErrorAndNothingElse) {
  // The log outlives a single test, so earlier entries must go before the errors are counted.
  Log::Clear();
  Build([](Object& o) {
    auto& a = o.AddComponent<RectTransformPositionAnimation>();
    a.beginAnimationsOnEnable = true;
    auto& s = o.AddComponent<RectTransformScaleAnimation>();
    s.beginAnimationsOnEnable = true;
  });
  // Shown three times, yet each component may report its empty list only once.
  for (int i = 0; i < 3; ++i) {
    moving().SetActive(true);
    Frames(1);
    moving().SetActive(false);
  }
  EXPECT_EQ(Log::Count(LogLevel::Error, "RectTransformPositionAnimation"), 1u);
  EXPECT_EQ(Log::Count(LogLevel::Error, "RectTransformScaleAnimation"), 1u);
  EXPECT_EQ(engine.Require<TweenService>().ActiveCount(), 0u);
}

TEST_F(AnimationTest, ScaleAnimationPlaysItsStepsOnceEachTimeItIsShown) {
  Build([](Object& o) {
    auto& a = o.AddComponent<RectTransformScaleAnimation>();
    a.animationProperties = {ScaleStep{glm::vec3(0.f), glm::vec3(1.2f), 0.f, 0.5f, Ease::Linear},
                             ScaleStep{glm::vec3(1.2f), glm::vec3(1.f), 0.f, 0.5f, Ease::Linear}};
    a.beginAnimationsOnEnable = true;
  });
  moving().SetActive(true);
  EXPECT_EQ(moving().GetTransform().LocalScale(), glm::vec3(0.f));
  Seconds(0.25);
  // Halfway from 0 to 1.2. The scale grows by 0.04 a frame, so the tolerance covers one late
  // frame.
  EXPECT_NEAR(moving().GetTransform().LocalScale().x, 0.6f, 0.06f);
  Seconds(0.5);
  EXPECT_NEAR(moving().GetTransform().LocalScale().x, 1.1f, 0.03f);
  Seconds(1.0);
  EXPECT_EQ(moving().GetTransform().LocalScale(), glm::vec3(1.f));
  EXPECT_EQ(engine.Require<TweenService>().ActiveCount(), 0u);
  moving().SetActive(false);
  // No frame runs between hiding and showing, so the reset to the first step's start must happen
  // at once.
  moving().SetActive(true);
  EXPECT_EQ(moving().GetTransform().LocalScale(), glm::vec3(0.f));
}

TEST_F(AnimationTest, PressShrinksTheButtonWhileHeldAndReleaseGrowsItBack) {
  Build([](Object&) {});
  Object& press = *engine.ActiveScene()->Find("Press");
  auto& anim = *press.GetComponent<ButtonAnim_1>();
  EXPECT_EQ(anim.button.Get(), press.GetComponent<Button>());
  Input& input = engine.Require<Input>();
  // Defaults: press and release leave the scale as it was.
  input.FeedMouseMove({960.f, 540.f});
  // The pointer is placed before the button goes down, because the press goes to whatever lies
  // under it.
  input.FeedMouseButton(MouseButton::Left, true);
  Seconds(0.15);
  EXPECT_EQ(press.GetTransform().LocalScale(), glm::vec3(1.f));
  input.FeedMouseButton(MouseButton::Left, false);
  Seconds(0.5);
  EXPECT_EQ(press.GetTransform().LocalScale(), glm::vec3(1.f));

  anim.clickedScale = glm::vec3(0.9f);
  input.FeedMouseButton(MouseButton::Left, true);
  Seconds(0.15);
  // Quad ease-out at half time gives 1 - 0.5 * 0.5 = 0.75 of the change, so the scale is 1 - 0.075
  // = 0.925.
  EXPECT_NEAR(press.GetTransform().LocalScale().x, 1.f - 0.1f * 0.75f, 0.01f);  // quad ease-out
  Seconds(0.2);
  EXPECT_EQ(press.GetTransform().LocalScale(), glm::vec3(0.9f));
  input.FeedMouseButton(MouseButton::Left, false);
  Seconds(0.15);
  // The same curve on the way back, starting from the pressed scale: 0.9 + 0.075 = 0.975.
  EXPECT_NEAR(press.GetTransform().LocalScale().x, 0.9f + 0.1f * 0.75f, 0.01f);
  Seconds(0.2);
  EXPECT_EQ(press.GetTransform().LocalScale(), glm::vec3(1.f));
}

}  // namespace
}  // namespace gh::test
