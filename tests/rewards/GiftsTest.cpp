/*
 * Presses the gifts panel's buttons on a running lobby scene and checks what the panel pays, shows
 * and stores. Each test starts from a completed profile and opens the social tab, then steps
 * frames, because the outcome of a tap comes some frames after the press. Money is compared in the
 * wallet, the two money labels and the secure store, while the flags for taps and ratings are read
 * from the plain store.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/ui/UIImage.h"
#include "rewards/Gifts.h"
#include "rewards/RewardsFixture.h"
#include "settings/StudioLinks.h"

namespace gh::test {
namespace {

class GiftsTest : public RewardsFixture {
 protected:
  // The base set-up has to come first, since Profile writes through a store that it gets from the
  // engine.
  void SetUp() override {
    RewardsFixture::SetUp();
    Profile();
  }
  // A lobby visit with the gifts panel opened on its social tab.
  Gifts& OpenSocial() {
    Visit("2026-03-10");
    EXPECT_TRUE(Press("Gifts_Button"));
    EXPECT_TRUE(Press("Tab1"));
    Frame();
    return Get<Gifts>();
  }
  int CoinSounds() { return Find("AddingCoing_Sound").GetComponent<AudioSource>()->PlayCount(); }
  std::size_t Urls() const { return engine_.OpenedURLs().size(); }
};

TEST_F(GiftsTest, TheFirstTapAsksAgainThenEachNetworkPaysOnce) {
  Gifts& gifts = OpenSocial();
  ASSERT_TRUE(Press("Social0"));
  EXPECT_EQ(engine_.OpenedURLs().back(), StudioLinks::kSocialPages[0]);
  // At 60 frames a second, 0.4 s is 24 frames and the 0.2 s below adds 12, so the outcome must
  // fall after frame 24 and by frame 36.
  Seconds(0.4);
  EXPECT_FALSE(Shown("PleaseAgainPanel"));
  Seconds(0.2);
  EXPECT_TRUE(Shown("PleaseAgainPanel"));
  EXPECT_FALSE(Shown("GiftPanel"));
  EXPECT_EQ(Money(), 3500);
  EXPECT_EQ(Plain().GetInt("Social"), 1);
  EXPECT_FALSE(Plain().HasKey("Instagram"));

  ASSERT_TRUE(Press("AgainOk"));
  ASSERT_TRUE(Press("Social0"));
  Seconds(0.4);
  EXPECT_EQ(Money(), 3500);
  Seconds(0.2);
  // One network pays 6500: 3500 + 6500 = 10000.
  EXPECT_EQ(Money(), 10000);
  EXPECT_EQ(TextAt("GiftsPanel/MainMoneyText"), "10000");
  EXPECT_EQ(TextAt("TopBar/Coins/MainMoneyText"), "10000");
  EXPECT_EQ(Secure().GetInt("MainMoney"), 10000);
  EXPECT_EQ(CoinSounds(), 1);
  EXPECT_FALSE(Shown("Social0/GiftText"));
  EXPECT_EQ(Plain().GetInt("Instagram"), 1);
  EXPECT_EQ(gifts.Instagram, 1);

  // A third tap, and two quick taps on another network: pages open, each pays once.
  const std::size_t before = Urls();
  Press("Social0");
  Press("Social3");
  Press("Social3");
  Seconds(0.6);
  EXPECT_EQ(Urls(), before + 3);
  // Social0 was paid already and the two taps on Social3 count once, so 10000 + 6500 = 16500, with
  // one more coin sound.
  EXPECT_EQ(Money(), 16500);
  EXPECT_EQ(CoinSounds(), 2);
}

TEST_F(GiftsTest, TheNextVisitShowsOnlyTheLabelsNotYetPaid) {
  // With this flag stored the first tap of the visit pays, without being asked again.
  Plain().SetInt("Social", 1);
  OpenSocial();
  Press("Social1");
  Press("Social2");
  Seconds(0.6);
  EXPECT_EQ(Money(), 3500 + 2 * 6500);
  OpenSocial();
  const bool expected[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Shown(("Social" + std::to_string(i) + "/GiftText").c_str()), expected[i]) << i;
}

TEST_F(GiftsTest, RatingMarksTheGameRatedAndPaysNothing) {
  OpenSocial();
  ASSERT_TRUE(Press("RateGameButton"));
  EXPECT_EQ(engine_.OpenedURLs().back(), StudioLinks::kStorePage);
  EXPECT_EQ(Plain().GetInt("RateGame"), 1);
  ASSERT_TRUE(Press("StudioSiteButton"));
  EXPECT_EQ(engine_.OpenedURLs().back(), StudioLinks::kWebsite);
  EXPECT_EQ(Money(), 3500);
}

TEST_F(GiftsTest, TabsShowTheirPageInTheSelectedColour) {
  OpenSocial();
  const glm::vec4 selected = glm::vec4(231, 119, 42, 255) / 255.f;
  const glm::vec4 plain = glm::vec4(40, 39, 46, 255) / 255.f;
  EXPECT_TRUE(Shown("SocialPage"));
  EXPECT_FALSE(Shown("DailyPage"));
  EXPECT_EQ(Find("Tab1").GetComponent<UIImage>()->color, selected);
  EXPECT_EQ(Find("Tab0").GetComponent<UIImage>()->color, plain);
  Seconds(0.6);  // the opening sounds have played
  const int before = Find("BigCome").GetComponent<AudioSource>()->PlayCount();
  Press("Tab0");
  EXPECT_TRUE(Shown("DailyPage"));
  EXPECT_FALSE(Shown("SocialPage"));
  Seconds(0.6);
  EXPECT_EQ(Find("BigCome").GetComponent<AudioSource>()->PlayCount(), before + 1);
}

}  // namespace
}  // namespace gh::test
