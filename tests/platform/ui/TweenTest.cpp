/*
 * Steps tweens and delayed calls through whole fixture frames of 1/60 s and compares alpha,
 * position, scale and callback counts with values worked out by hand. The tests act on one panel,
 * rebuilt before each test, and reach it through its CanvasGroup, RectTransform or UIImage. Time
 * passes only through Frames and Seconds, so a check made with no frame in between shows what a
 * service call does immediately. Handles are kept where a test has to skip, stop or query a tween
 * after starting it.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIImage.h"

namespace gh::test {
namespace {

class TweenTest : public UiFixture {
 protected:
  void SetUp() override {
    Build([](Scene& s, Object& canvas) {
      Object& panel = Box(s, "Panel", &canvas, {0.f, 0.f}, {100.f, 100.f});
      panel.AddComponent<CanvasGroup>();
      panel.AddComponent<UIImage>();
    });
    // Looked up after Build, which loads the scene and runs a frame; the object does not exist
    // before that.
    panel = &Find("Panel");
  }
  TweenService& tweens() { return engine.Require<TweenService>(); }
  CanvasGroup& group() { return *panel->GetComponent<CanvasGroup>(); }
  RectTransform& rect() { return *panel->GetComponent<RectTransform>(); }
  Object* panel = nullptr;
};

TEST_F(TweenTest, AlphaTweenStartsAtItsValueAndReachesTheEndAfterItsDuration) {
  group().alpha = 0.f;
  tweens().Alpha(group(), 1.f, 0.5f, Ease::Linear);
  // One frame is 1/60 s of a 0.5 s tween, so a linear alpha stands at (1/60) / 0.5 = 1/30.
  Frames(1);
  EXPECT_NEAR(group().alpha, 1.f / 30.f, 1e-4f);
  Frames(14);
  EXPECT_NEAR(group().alpha, 0.5f, 1e-4f);
  Frames(14);
  EXPECT_LT(group().alpha, 1.f);
  Frames(1);  // 30 frames: 0.5 s
  EXPECT_EQ(group().alpha, 1.f);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, EaseShapesTheValueAndScaleAndPositionTweensReachTheirTargets) {
  group().alpha = 0.f;
  tweens().Alpha(group(), 1.f, 1.f, Ease::OutCubic);
  tweens().MoveAnchored(rect(), {200.f, -50.f}, 1.f, Ease::Linear);
  tweens().Scale(*panel, glm::vec3(2.f), 1.f, Ease::InQuad);
  // Halfway through, OutCubic gives 1 - 0.5^3 = 0.875, linear gives 200 * 0.5 = 100, and InQuad
  // gives 0.5^2 = 0.25 of the way from scale 1 to 2, which is 1.25.
  Seconds(0.5);
  EXPECT_NEAR(group().alpha, 0.875f, 1e-3f);
  EXPECT_NEAR(rect().anchoredPosition.x, 100.f, 0.1f);
  EXPECT_NEAR(panel->GetTransform().LocalScale().x, 1.25f, 1e-3f);
  Seconds(0.5);
  EXPECT_EQ(rect().anchoredPosition, glm::vec2(200.f, -50.f));
  EXPECT_EQ(panel->GetTransform().LocalScale(), glm::vec3(2.f));
}

TEST_F(TweenTest, ZeroOrNegativeDurationFinishesAtOnce) {
  bool done = false;
  tweens().MoveAnchored(rect(), {30.f, 40.f}, 0.f).OnComplete([&] { done = true; });
  // No frame has run yet, so the end value was written inside the MoveAnchored call itself.
  EXPECT_EQ(rect().anchoredPosition, glm::vec2(30.f, 40.f));
  const TweenHandle h = tweens().Alpha(group(), 0.25f, -1.f);
  EXPECT_EQ(group().alpha, 0.25f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(h.RemainingTime(), 0.f);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
  EXPECT_TRUE(done);  // set on a tween that had already finished: runs at once
  bool late = false;
  h.OnComplete([&] { late = true; });
  EXPECT_TRUE(late);
}

TEST_F(TweenTest, SkipJumpsToTheEndAndStopCancelsWhereItIs) {
  bool completed = false;
  const TweenHandle move =
      tweens().MoveAnchored(rect(), {100.f, 0.f}, 1.f).OnComplete([&] { completed = true; });
  Seconds(0.25);
  EXPECT_NEAR(move.RemainingTime(), 0.75f, 1e-3f);
  move.Skip();
  EXPECT_EQ(rect().anchoredPosition, glm::vec2(100.f, 0.f));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(move.IsRunning());

  // Skip has just run the first callback; clearing the flag lets the last checks show that neither
  // Stop nor a later Skip runs the second one.
  completed = false;
  const TweenHandle back =
      tweens().MoveAnchored(rect(), {0.f, 0.f}, 1.f).OnComplete([&] { completed = true; });
  Seconds(0.5);
  back.Stop();
  const glm::vec2 where = rect().anchoredPosition;
  Seconds(1.0);
  EXPECT_EQ(rect().anchoredPosition, where);
  // Half of the way back from 100 to 0.
  EXPECT_NEAR(where.x, 50.f, 0.5f);
  EXPECT_FALSE(completed);
  back.Skip();  // nothing left to skip
  EXPECT_EQ(rect().anchoredPosition, where);
}

TEST_F(TweenTest, DelayedCallRunsAfterItsDelayOrWhenSkippedButNeverInsideItsOwnScheduling) {
  int calls = 0;
  const TweenHandle call = tweens().DelayedCall(*panel, 0.5f, [&] { ++calls; });
  // Rounds to 27 frames; the 3 frames of the next Seconds call make 30, exactly the 0.5 s delay.
  Seconds(0.45);
  EXPECT_EQ(calls, 0);
  EXPECT_GT(call.RemainingTime(), 0.f);
  Seconds(0.05);
  EXPECT_EQ(calls, 1);

  // A zero delay waits for the next update; a chain of zero delays advances once a frame.
  int chain = 0;
  // Held in a std::function because the body has to name itself in order to schedule the next
  // link.
  std::function<void()> again = [&] {
    if (++chain < 3) tweens().DelayedCall(*panel, 0.f, again);
  };
  tweens().DelayedCall(*panel, 0.f, again);
  EXPECT_EQ(chain, 0);
  Frames(1);
  EXPECT_EQ(chain, 1);
  // Two more frames bring the chain to 3; the other three show that it ends there.
  Frames(5);
  EXPECT_EQ(chain, 3);

  const TweenHandle skipped = tweens().DelayedCall(*panel, 10.f, [&] { calls += 10; });
  skipped.Skip();
  // The 1 from the first call plus 10 from the skipped one; had the stopped call run as well, the
  // total would be 111.
  EXPECT_EQ(calls, 11);
  const TweenHandle stopped = tweens().DelayedCall(*panel, 0.1f, [&] { calls += 100; });
  stopped.Stop();
  Seconds(0.5);
  EXPECT_EQ(calls, 11);
}

TEST_F(TweenTest, TweensAndCallsOfDestroyedTargetsEndSilently) {
  int calls = 0;
  tweens().Alpha(group(), 0.f, 1.f);
  tweens().DelayedCall(*panel, 0.2f, [&] { ++calls; });
  const TweenHandle value =
      tweens().Value(*panel, 0.f, 1.f, 1.f, Ease::Linear, [&](float) { ++calls; });
  scene().Destroy(*panel);
  Frames(1);  // destroyed at the end of this frame
  // Read after the frame that destroys the panel, since callbacks may still run during that frame;
  // only later ones would be wrong.
  const int before = calls;
  Seconds(1.0);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
  EXPECT_FALSE(value.IsRunning());
}

TEST_F(TweenTest, ScaledTweensPauseWithTheGameAndUnscaledOnesRunOn) {
  group().alpha = 0.f;
  tweens().Alpha(group(), 1.f, 1.f);
  auto& image = *panel->GetComponent<UIImage>();
  image.color.a = 0.f;
  tweens().Alpha(image, 1.f, 1.f).SetUnscaled();
  engine.GetTime().SetTimeScale(0.f);
  Seconds(0.5);
  EXPECT_EQ(group().alpha, 0.f);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-3f);
  engine.GetTime().SetTimeScale(1.f);
  // The paused tween made no progress and needs its full second, while the unscaled one has only
  // half a second left.
  Seconds(1.0);
  EXPECT_EQ(group().alpha, 1.f);
  EXPECT_EQ(image.color.a, 1.f);
}

TEST_F(TweenTest, CancelEndsEverythingBoundToAnElement) {
  int calls = 0;
  tweens().MoveAnchored(rect(), {10.f, 10.f}, 1.f);
  tweens().DelayedCall(*panel, 0.1f, [&] { ++calls; });
  // The move was started through the RectTransform and the call through the object, yet cancelling
  // by the object ends both. No frame has run, so the position is still zero.
  tweens().Cancel(*panel);
  Seconds(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rect().anchoredPosition, glm::vec2(0.f));
}

}  // namespace
}  // namespace gh::test
