/*
 * Covers the lobby's own rewarded advertisement, which pays 5000 coins. Pressing the button sets
 * is5000, which ties the next outcome to this request, and completion clears it and starts a
 * one-second wait before the coins and the notice. The tests step time to just before and just
 * after each change, so that both the delays and the notice durations are pinned.
 */
#include <gtest/gtest.h>

#include "rewards/AdLobby.h"
#include "rewards/RewardsFixture.h"
#include "rewards/daily_gifts.h"

namespace gh::test {
namespace {

class AdLobbyTest : public RewardsFixture {
 protected:
  void SetUp() override {
    RewardsFixture::SetUp();
    Profile();
    Visit("2026-03-10");
  }
  bool Notice(const char* name) { return Shown(name); }
};

TEST_F(AdLobbyTest, ACompletedAdvertisementPaysAfterOneSecondWithANoticeForTwo) {
  ASSERT_TRUE(Press("WatchForCoins"));
  EXPECT_TRUE(Get<AdLobby>().is5000);
  EXPECT_TRUE(Ads().AppMuted());
  ASSERT_TRUE(Script().Complete());
  EXPECT_FALSE(Get<AdLobby>().is5000);
  // At 0.9 seconds nothing is paid yet; at 1.1 the balance goes from 3500 to 8500 and the notice
  // appears.
  Seconds(0.9);
  EXPECT_EQ(Money(), 3500);
  EXPECT_FALSE(Notice("RewardNotice"));
  Seconds(0.2);
  EXPECT_EQ(Money(), 8500);
  EXPECT_EQ(TextAt("TopBar/Coins/MainMoneyText"), "8500");
  EXPECT_EQ(Secure().GetInt("MainMoney"), 8500);
  EXPECT_TRUE(Notice("RewardNotice"));
  // The notice opens at about 1 second and lasts 2, so it is still up at 2.9 seconds and gone at
  // 3.2.
  Seconds(1.8);
  EXPECT_TRUE(Notice("RewardNotice"));
  Seconds(0.3);
  EXPECT_FALSE(Notice("RewardNotice"));
}

TEST_F(AdLobbyTest, ASkipShowsTheNoRewardNoticeAfterOneSecondForFour) {
  ASSERT_TRUE(Press("WatchForCoins"));
  ASSERT_TRUE(Script().Skip());
  Seconds(0.9);
  EXPECT_FALSE(Notice("SkipRewardNotice"));
  Seconds(0.2);
  EXPECT_TRUE(Notice("SkipRewardNotice"));
  // This notice lasts 4 seconds from about second 1: it is up at 4.9 and gone at 5.2.
  Seconds(3.8);
  EXPECT_TRUE(Notice("SkipRewardNotice"));
  Seconds(0.3);
  EXPECT_FALSE(Notice("SkipRewardNotice"));
  EXPECT_EQ(Money(), 3500);
}

TEST_F(AdLobbyTest, AdvertisementsStartedElsewhereAndUnreadyOnesPayNothingHere) {
  // The daily gift's advertisement on a day without a gift, then one from nowhere.
  ASSERT_TRUE(Ads().ShowRewardedAd());
  Script().Complete();
  ASSERT_TRUE(Ads().ShowRewardedAd());
  Script().Skip();
  // Longer than the one-second wait and either notice together, so a late payment or notice would
  // show up here.
  Seconds(6.0);
  EXPECT_EQ(Money(), 3500);
  EXPECT_FALSE(Notice("SkipRewardNotice"));
  // With nothing ready, the press must not leave is5000 set, or a later advertisement from
  // elsewhere would pay the lobby's coins.
  Script().SetReady(false);
  Press("WatchForCoins");
  EXPECT_FALSE(Get<AdLobby>().is5000);
  EXPECT_FALSE(Ads().IsShowing());
}

TEST_F(AdLobbyTest, LeavingTheLobbyDuringTheWaitStillPays) {
  ASSERT_TRUE(Press("WatchForCoins"));
  Script().Complete();
  Seconds(0.5);
  // Loads the lobby again halfway through the wait. The payment must not be lost with the old
  // scene, and it is already in the balance and the store.
  Visit("2026-03-10");
  EXPECT_EQ(Money(), 8500);
  EXPECT_EQ(Secure().GetInt("MainMoney"), 8500);
}

TEST_F(AdLobbyTest, WithoutAProfileNoAdvertisementCanShow) {
  // The fixture's engine already has a profile, so a separate engine is needed to see the lobby
  // without one.
  HeadlessGameEngine fresh;  // a new install: no profile yet
  RegisterContent(fresh);
  fresh.LoadScene("Lobby");
  fresh.Frame(kFrame);
  AdService& ads = fresh.Require<AdService>();
  EXPECT_FALSE(ads.IsRuntimeInitialized());
  fresh.ActiveScene()->FindObjectOfType<AdLobby>(true)->ShowRewardedAd();
  EXPECT_FALSE(ads.IsShowing());
}

}  // namespace
}  // namespace gh::test
