/*
 * Checks the advertisement commands of the automation driver and the option that picks the
 * advertisement provider. The first test works in-process: commands go in through the driver,
 * shows are requested from the ad service, and listeners count how each advertisement ended. The
 * second feeds argument lists to the option parser and needs no engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/AppOptions.h"
#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/ads/AdService.h"
#include "support/HeadlessGame.h"

namespace gh::test {
namespace {

using nlohmann::json;

TEST(DriverAdsTest, TheScriptDecidesReadinessAndEndsTheAdvertisementOnShow) {
  HeadlessGameEngine engine;
  AppOptions options;
  AutomationDriver driver(engine, options);
  RegisterAdsCommands(driver);
  AdService& ads = engine.Require<AdService>();
  ads.InitializeRuntime();
  ads.Initialize();
  int completed = 0, skipped = 0;
  ads.rewardedAdCompleted.AddListener([&](const AdEventInfo&) { ++completed; });
  ads.rewardedAdSkipped.AddListener([&](const AdEventInfo&) { ++skipped; });

  // While the script says unready, a show is refused and neither counter moves.
  EXPECT_EQ(driver.Execute(R"({"cmd":"ads","action":"unready"})")["ready"], false);
  EXPECT_FALSE(ads.ShowRewardedAd());
  EXPECT_EQ(driver.Execute(R"({"cmd":"ads","action":"ready"})")["ready"], true);
  EXPECT_EQ(driver.Execute(R"({"cmd":"ads","action":"complete"})")["ok"], false);  // none shows
  ASSERT_TRUE(ads.ShowRewardedAd());
  // Skipping ends the advertisement, which lets the next show start. The earlier ready command
  // still holds, so it is not repeated.
  EXPECT_EQ(driver.Execute(R"({"cmd":"ads","action":"skip"})")["showing"], false);
  ASSERT_TRUE(ads.ShowRewardedAd());
  EXPECT_EQ(driver.Execute(R"({"cmd":"ads","action":"complete"})")["ok"], true);
  // A word that is not one of the actions is answered with an error.
  EXPECT_EQ(driver.Execute(R"({"cmd":"ads","action":"later"})")["ok"], false);
  // One of each: the refused show and the complete command sent while nothing was showing raised
  // no event.
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(skipped, 1);
}

TEST(DriverAdsTest, TheProviderOptionDefaultsByRunKind) {
  struct Case {
    std::vector<const char*> args;
    const char* provider;  // null: refused
  };
  // Without --ads, a run with --drive gets scripted and one without it gets house. A named
  // provider wins over both defaults; an unknown name, or --ads with no name after it, is refused.
  const Case cases[] = {{{"gearhouse"}, "house"},
                        {{"gearhouse", "--drive"}, "scripted"},
                        {{"gearhouse", "--drive", "--ads", "house"}, "house"},
                        {{"gearhouse", "--ads", "scripted"}, "scripted"},
                        {{"gearhouse", "--ads", "network"}, nullptr},
                        {{"gearhouse", "--ads"}, nullptr}};
  for (const Case& c : cases) {
    AppOptions options;
    std::vector<char*> argv;
    // Parse takes its arguments in the form main receives them, hence the cast. The pointers lead
    // to string literals, which must not be written to, and no null entry follows the last one, so
    // the count passed is the only end mark.
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    const auto error = AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), options);
    if (!c.provider) {
      EXPECT_TRUE(error.has_value()) << c.args.size();
      continue;
    }
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(options.AdsProvider(), c.provider);
  }
  EXPECT_NE(AppOptions::Usage().find("--ads scripted|house"), std::string::npos);
}

}  // namespace
}  // namespace gh::test
