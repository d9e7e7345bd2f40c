/*
 * Checks how a stored age becomes the content rating given to advertising, and that advertising
 * waits for a completed profile. The scene tests write the plain preferences first, then load a
 * lobby that holds just the rating manager and run one frame, since the manager reads the profile
 * in that frame. The outcome is read back from the ad service's extra option and from the last
 * request the scripted provider received.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdService.h"
#include "platform/ads/ScriptedAdProvider.h"
#include "profile/AdContentRatingManager.h"
#include "profile/ProfileFixture.h"
#include "profile/StarterSettings.h"

namespace gh::test {
namespace {

class AdContentRatingTest : public ProfileFixture {
 protected:
  // A lobby start: the manager's Start runs on the first frame.
  AdService& StartLobby() {
    AdService& ads =
        GetEngine().Set(std::make_unique<AdService>(std::make_unique<ScriptedAdProvider>()));
    GetEngine().AddScene("Lobby", [](Scene& s) {
      s.CreateObject("AdContentRatingManager").AddComponent<AdContentRatingManager>();
    });
    GetEngine().LoadScene("Lobby");
    GetEngine().Frame(1.0 / 60.0);
    return ads;
  }
  std::string Rating(const AdService& ads) {
    return ads.ExtraOption(AdService::kMaxContentRatingOption);
  }
};

TEST(AdContentRatingTable, AgesMapToRatings) {
  // Both edges of each band are listed, so the pairs 6 and 7, 11 and 12, and 15 and 16 pin the
  // exact ages where the rating changes.
  const std::pair<int, const char*> cases[] = {{0, "G"},  {6, "G"},  {7, "PG"},  {11, "PG"},
                                               {12, "T"}, {15, "T"}, {16, "MA"}, {99, "MA"}};
  for (const auto& [age, rating] : cases)
    EXPECT_EQ(AdContentRatingManager::RatingForAge(age), rating) << age;
}

TEST_F(AdContentRatingTest, WithoutACompletedProfileAdvertisingStaysOff) {
  // An adult age is stored but the first-start key is not, so an age alone must not start
  // advertising or set a rating.
  Plain().SetInt(StarterSettings::kAgeKey, 30);
  AdService& ads = StartLobby();
  EXPECT_FALSE(ads.IsRuntimeInitialized());
  EXPECT_FALSE(ads.IsRewardedAdReady());
  EXPECT_EQ(Rating(ads), "");
}

TEST_F(AdContentRatingTest, AChildsProfileIsRatedBeforeAdvertisingStarts) {
  Plain().SetInt(StarterSettings::kFirstStartKey, 1);
  Plain().SetInt(StarterSettings::kAgeKey, 9);
  AdService& ads = StartLobby();
  EXPECT_EQ(Rating(ads), "PG");
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_TRUE(ads.IsRewardedAdReady());
  ads.ShowRewardedAd();
  // The option could be right while the request is not, so the rating is also checked on the
  // request that reached the provider.
  EXPECT_EQ(static_cast<ScriptedAdProvider&>(ads.Provider()).LastRequest().maxRating,
            AdContentRating::PG);
}

TEST_F(AdContentRatingTest, AMissingAgeReadsAsThreeAndALaterCallOnlyChangesTheOption) {
  Plain().SetInt(StarterSettings::kFirstStartKey, 1);
  AdService& ads = StartLobby();
  EXPECT_EQ(Rating(ads), "G");
  auto& manager = *GetEngine().ActiveScene()->FindObjectOfType<AdContentRatingManager>();
  // Advertising is already running, so this call moves the option from G to MA and leaves the
  // service initialized.
  manager.updateAdContentFiltering(40);
  EXPECT_EQ(Rating(ads), "MA");
  EXPECT_TRUE(ads.IsInitialized());
}

}  // namespace
}  // namespace gh::test
