/*
 * Covers the results panel's offer to double a run's coins for a rewarded advertisement. SetUp
 * brings a finished run of 1200 coins to that panel, with the run already paid into the balance.
 * The tests then press the offer and let the scripted provider complete or skip the advertisement,
 * checking the score, the wallet and the layout.
 */
#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "rewards/AdGameScene.h"
#include "rewards/RewardsFixture.h"
#include "session/GameCanvas.h"
#include "session/GameFinish.h"
#include "session/ScoreCounter.h"

namespace gh::test {
namespace {

// A career run on the classic highway that earned 1200 coins, on its results panel.
class AdGameSceneTest : public RewardsFixture {
 protected:
  void SetUp() override {
    RewardsFixture::SetUp();
    Profile();
    Visit("2026-03-10");  // the lobby rates the profile and starts advertising
    engine_.LoadScene("Day_Classic");
    Seconds(1.0);
    ASSERT_EQ(Active().Name(), "Day_Classic");
    ScoreCounter& counter = Get<ScoreCounter>();
    // Stops the counter's own updates, so the score set next is exactly what the run ends with.
    counter.SetEnabled(false);
    counter.Score = 1200;
    counter.ScoreFromDistance = 0;
    Get<GameCanvas>().OnMenu();
    Frame();
    ASSERT_EQ(Get<GameFinish>().Score, 1200);
    // The starting 3500 plus the run's 1200.
    ASSERT_EQ(Money(), 4700);
  }
};

TEST_F(AdGameSceneTest, ACompletedAdvertisementDoublesTheRunOnceAndCentresTheRest) {
  ASSERT_TRUE(Shown("DoublePanel"));
  EXPECT_EQ(TextAt("DoubleEarnedText"), "2400");
  // Taken before the press, so the later check can show that centring the button changes its
  // horizontal place only.
  const float height = Find("ContinueButton").GetComponent<RectTransform>()->anchoredPosition.y;
  ASSERT_TRUE(Press("DoublePanel"));
  EXPECT_TRUE(Ads().AppMuted());
  ASSERT_TRUE(Script().Complete());
  EXPECT_EQ(Get<GameFinish>().Score, 2400);
  EXPECT_EQ(TextAt("TotalEarnedText"), "2400");
  // The first 1200 was paid when the run ended, so doubling adds only another 1200 to 4700.
  EXPECT_EQ(Money(), 5900);
  EXPECT_EQ(Secure().GetInt("MainMoney"), 5900);
  EXPECT_FALSE(Shown("DoublePanel"));
  const RectTransform& next = *Find("ContinueButton").GetComponent<RectTransform>();
  EXPECT_EQ(next.anchoredPosition.x, 0.f);
  EXPECT_EQ(next.anchorMin.x, 0.5f);
  EXPECT_EQ(next.anchoredPosition.y, height);  // its height is kept
  // Another completed advertisement doubles nothing more.
  ASSERT_TRUE(Ads().ShowRewardedAd());
  Script().Complete();
  Seconds(0.5);
  EXPECT_EQ(Money(), 5900);
  EXPECT_FALSE(Shown("DoublePanel"));
}

TEST_F(AdGameSceneTest, SkippingOrAnotherIndexGrantsNothing) {
  ASSERT_TRUE(Press("DoublePanel"));
  ASSERT_TRUE(Script().Skip());
  // Passes the one-second wait before the notice. The offer stays on the panel, so a skip does not
  // use it up.
  Seconds(1.1);
  EXPECT_TRUE(Shown("SkipRewardNotice"));
  EXPECT_TRUE(Shown("DoublePanel"));
  // Index 1 still shows an advertisement, but completing it leaves score and balance alone.
  Get<AdGameScene>().ShowRewardedAd(1);
  EXPECT_TRUE(Ads().IsShowing());
  Script().Complete();
  EXPECT_EQ(Money(), 4700);
  EXPECT_EQ(Get<GameFinish>().Score, 1200);
  Seconds(4.0);
  EXPECT_FALSE(Shown("SkipRewardNotice"));
}

}  // namespace
}  // namespace gh::test
