#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SessionFixture.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/ui/Text.h"
#include "session/ScoreCounter.h"

namespace gh::test {
namespace {

// A driving scene with the counter, its marker at the origin, its texts and pop-ups.
class ScoreCounterTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    AddScene("Day_Classic", [](Scene& s) {
      Object& marker = s.CreateObject("DistanceMarker");
      Object& manager = s.CreateObject("GameManager");
      ScoreCounter& counter = manager.AddComponent<ScoreCounter>();
      counter.other = &marker;
      counter.ScoreText = &s.CreateObject("ScoreText").AddComponent<Text>();
      for (const char* side : {"Left", "Right"}) {
        Object& popUp = s.CreateObject(std::string(side) + "CounterGO");
        Text& text = s.CreateObject(std::string(side) + "CounterText", &popUp).AddComponent<Text>();
        popUp.SetActive(false);
        (side[0] == 'L' ? counter.LeftCounterGO : counter.RightCounterGO) = &popUp;
        (side[0] == 'L' ? counter.LeftCounterText : counter.RightCounterText) = &text;
      }
    });
    Load("Day_Classic");
    counter_ = ActiveScene().FindObjectOfType<ScoreCounter>();
  }
  // The car at these distances from the marker, one physics step each.
  int Path(std::initializer_list<float> distances) {
    const int before = counter_->ResultDistance;
    for (float d : distances) counter_->CountStep({d, 0.f, 0.f}, 50.f);
    return counter_->ResultDistance - before;
  }
  bool Shown(const char* name) { return ActiveScene().Find(name)->ActiveSelf(); }
  std::string TextOf(const char* name) {
    return ActiveScene().Find(name)->GetComponent<Text>()->text;
  }

  ScoreCounter* counter_ = nullptr;
};

TEST_F(ScoreCounterTest, TheDistanceFigureAddsTheWholeDistanceAtEveryUnitCrossed) {
  EXPECT_EQ(Path({3.7f}), 3);                     // lastDistance starts at 0
  EXPECT_EQ(Path({10.f, 11.f, 12.f, 13.f}), 46);  // 10 + 11 + 12 + 13
  EXPECT_EQ(Path({13.2f, 13.9f}), 0);             // no unit crossed
  EXPECT_EQ(Path({12.5f, 11.5f, 10.5f}), 33);     // back toward the marker counts too
  // A circle of constant radius round the marker adds nothing.
  int circle = 0;
  for (int i = 0; i < 100; ++i) {
    const float a = 0.0628f * static_cast<float>(i);
    counter_->CountStep({10.5f * std::cos(a), 0.f, 10.5f * std::sin(a)}, 50.f);
    if (i == 0) circle = counter_->ResultDistance;
  }
  EXPECT_EQ(counter_->ResultDistance, circle);
  EXPECT_EQ(TextOf("ScoreText"), std::to_string(counter_->ScoreFromDistance));
}

TEST_F(ScoreCounterTest, DistanceScoreIsTheFigureOverFiveHundredAndSaturates) {
  counter_->ResultDistance = 996;
  Path({3.5f});
  EXPECT_EQ(counter_->ResultDistance, 999);
  EXPECT_EQ(counter_->ScoreFromDistance, 1);
  Path({1.5f});
  EXPECT_EQ(counter_->ScoreFromDistance, 2);
  counter_->ResultDistance = std::numeric_limits<int>::max() - 10;
  Path({20000.f, 20001.f});
  EXPECT_EQ(counter_->ResultDistance, std::numeric_limits<int>::max());
}

TEST_F(ScoreCounterTest, TopSpeedIsTruncatedAndKept) {
  counter_->CountStep({1.f, 0.f, 0.f}, 180.9f);
  counter_->CountStep({1.f, 0.f, 0.f}, 120.f);
  counter_->CountStep({1.f, 0.f, 0.f}, NAN);
  EXPECT_EQ(counter_->MaxSpeed, 180);
}

TEST_F(ScoreCounterTest, ANearMissPaysHalfTheRatingPlusHalfTheSpeedWithAPopUp) {
  EXPECT_EQ(ScoreCounter::PassValue(7, 95.8f), 50);
  counter_->ApplyNearMiss(7, 1, 95.8f);
  EXPECT_EQ(counter_->Score, 50);
  EXPECT_TRUE(Shown("RightCounterGO"));
  EXPECT_EQ(TextOf("RightCounterText"), "+50");
  EXPECT_FALSE(Shown("LeftCounterGO"));
  Run(0.5);
  counter_->ApplyNearMiss(40, 1, 100.f);  // a second pass on the same side rewrites the text
  EXPECT_EQ(TextOf("RightCounterText"), "+70");
  Run(0.45);  // 0.95 s after the first: it hides on the first one's clock
  EXPECT_FALSE(Shown("RightCounterGO"));
  counter_->ApplyNearMiss(10, 2, 0.f);  // no such side: scored, no pop-up
  EXPECT_EQ(counter_->Score, 125);
  EXPECT_FALSE(Shown("LeftCounterGO"));
}

TEST_F(ScoreCounterTest, NearMissEventsCountOnlyWithACarAndWhileEnabled) {
  NearMissSource& source = ActiveScene().System<NearMissSource>();
  EXPECT_EQ(source.onNearMiss.ListenerCount(), 1u);
  source.onNearMiss.Raise(nullptr, 50, 0);  // the car is not picked up yet
  EXPECT_EQ(counter_->Score, 0);
  counter_->TheCar = ActiveScene().Find("DistanceMarker");  // a car standing still
  source.onNearMiss.Raise(nullptr, 50, 0);
  EXPECT_EQ(counter_->Score, 25);
  // Free drive disables the counter: unsubscribed, nothing counts; never subscribed twice.
  counter_->SetEnabled(false);
  EXPECT_EQ(source.onNearMiss.ListenerCount(), 0u);
  source.onNearMiss.Raise(nullptr, 50, 0);
  EXPECT_EQ(counter_->Score, 25);
  counter_->SetEnabled(true);
  counter_->SetEnabled(true);
  EXPECT_EQ(source.onNearMiss.ListenerCount(), 1u);
}

TEST_F(ScoreCounterTest, CountingStartsHalfASecondInWithTheRegisteredCar) {
  Run(0.4);
  EXPECT_FALSE(counter_->CarInstansiated);
  Run(0.2);
  EXPECT_TRUE(counter_->CarInstansiated);
}

}  // namespace
}  // namespace gh::test
