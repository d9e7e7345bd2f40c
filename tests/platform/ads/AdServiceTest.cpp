/*
 * Checks the rewarded-advertisement service through two providers: a scripted one that the test
 * completes or skips by hand, and the house one, which draws an overlay in a scene and counts
 * down. A request goes from the service to its provider, and the result comes back through the
 * completed and skipped notifications, which `Outcomes` counts. The service has to be set up in
 * two steps, runtime first and advertising second, before it reports ready. The fixtures hand the
 * provider to the service but keep a plain pointer to it, so they can act on the provider
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/ads/ScriptedAdProvider.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "support/TestServices.h"

namespace gh::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Leaving out `sound` gives a creative with an empty sound path, as the second house creative
// below has.
HouseAdCreative Creative(std::string title, AdContentRating rating, std::string sound = {}) {
  HouseAdCreative c;
  c.title = std::move(title);
  c.rating = rating;
  c.soundPath = std::move(sound);
  return c;
}

// Counts the notifications a service raises.
struct Outcomes {
  // The listeners capture `this` and are not removed, so an instance must stay at one address for
  // as long as the service may notify. The fixtures therefore build it in place or hold it by
  // pointer.
  explicit Outcomes(AdService& ads) {
    ads.rewardedAdCompleted.AddListener([this](const AdEventInfo& e) {
      ++completed;
      network = e.network;
    });
    ads.rewardedAdSkipped.AddListener([this](const AdEventInfo&) { ++skipped; });
  }
  int completed = 0;
  int skipped = 0;
  std::string network;
};

class ScriptedAdsTest : public ::testing::Test {
 protected:
  // The order of these members matters: `scripted_` must be set before `ads_` takes ownership of
  // it, and `ads_` must exist before `outcomes_` subscribes. The plain pointer is valid as long as
  // `ads_` lives.
  ScriptedAdProvider* scripted_ = new ScriptedAdProvider;
  AdService ads_{std::unique_ptr<AdProvider>(scripted_)};
  Outcomes outcomes_{ads_};
};

TEST_F(ScriptedAdsTest, NothingIsReadyUntilTheRuntimeAndThenAdvertisingAreInitialised) {
  EXPECT_FALSE(ads_.IsRewardedAdReady());
  ads_.Initialize();  // refused without the runtime
  EXPECT_FALSE(ads_.IsInitialized());
  EXPECT_FALSE(ads_.ShowRewardedAd());
  EXPECT_EQ(scripted_->ShownCount(), 0);
  ads_.InitializeRuntime();
  EXPECT_FALSE(ads_.IsRewardedAdReady());
  ads_.Initialize();
  EXPECT_TRUE(ads_.IsRewardedAdReady());
  // With both set-up steps done, the provider alone can still make the service refuse.
  scripted_->SetReady(false);
  EXPECT_FALSE(ads_.ShowRewardedAd());
  EXPECT_FALSE(scripted_->Complete());  // nothing showing: nothing to complete
  EXPECT_EQ(outcomes_.completed + outcomes_.skipped, 0);
}

TEST_F(ScriptedAdsTest, EachAdvertisementEndsWithExactlyOneNotification) {
  ads_.InitializeRuntime();
  ads_.Initialize();
  ASSERT_TRUE(ads_.ShowRewardedAd());
  EXPECT_FALSE(ads_.IsRewardedAdReady());  // one at a time
  EXPECT_FALSE(ads_.ShowRewardedAd());
  EXPECT_TRUE(scripted_->Complete());
  // The first call ended the advertisement, so the second finds nothing showing and raises no
  // second notification.
  EXPECT_FALSE(scripted_->Complete());
  EXPECT_EQ(outcomes_.completed, 1);
  EXPECT_EQ(outcomes_.network, "scripted");

  // Ending one advertisement frees the place for the next without initialising again.
  ASSERT_TRUE(ads_.ShowRewardedAd());
  EXPECT_TRUE(scripted_->Skip());
  EXPECT_EQ(outcomes_.skipped, 1);
  EXPECT_EQ(outcomes_.completed, 1);

  // An unregistered handler hears nothing more.
  int late = 0;
  const ListenerId id = ads_.rewardedAdCompleted.AddListener([&](const AdEventInfo&) { ++late; });
  ads_.rewardedAdCompleted.RemoveListener(id);
  ASSERT_TRUE(ads_.ShowRewardedAd());
  scripted_->Complete();
  EXPECT_EQ(late, 0);
  EXPECT_EQ(outcomes_.completed, 2);
}

TEST_F(ScriptedAdsTest, TheRatingOptionDefaultsToTheMildestAndMuteReachesTheProvider) {
  EXPECT_EQ(ads_.MaxContentRating(), AdContentRating::G);
  // Text that names no rating still reads as G, so a bad option cannot widen what is shown.
  ads_.SetExtraOption(AdService::kMaxContentRatingOption, "nonsense");
  EXPECT_EQ(ads_.MaxContentRating(), AdContentRating::G);
  ads_.SetExtraOption(AdService::kMaxContentRatingOption, "T");
  EXPECT_EQ(ads_.MaxContentRating(), AdContentRating::T);
  ads_.InitializeRuntime();
  ads_.Initialize();
  // The provider learns the rating from the request made here, so the option has to be set before
  // showing. Mute takes another way and arrives while the advertisement is already up.
  ads_.ShowRewardedAd();
  EXPECT_EQ(scripted_->LastRequest().maxRating, AdContentRating::T);
  ads_.SetAppMuted(true);
  EXPECT_TRUE(scripted_->Muted());
}

// The house provider over a bare scene, with two creatives of different ratings.
class HouseAdsTest : public ::testing::Test {
 protected:
  // The engine's services are added before the provider and the advertisement service are built on
  // it, and a scene is loaded before any test shows an overlay. Log echo is switched off here and
  // restored in `TearDown`, so the setting does not leak into other tests.
  void SetUp() override {
    Log::SetEcho(false);
    AddServices<Input, TweenService, AlertDialog, UISystem, AudioSystem>(engine_);
    HouseAdSettings settings;
    settings.seconds = 5.f;
    settings.creatives = {Creative("FAMILY CAR", AdContentRating::G, "Jingle"),
                          Creative("NIGHT RUN", AdContentRating::T)};
    house_ = new HouseAdProvider(engine_, settings);
    // Ownership passes from the provider to the service and from the service to the engine;
    // `house_` and `ads_` only point at them.
    ads_ = &engine_.Set(std::make_unique<AdService>(std::unique_ptr<AdProvider>(house_)));
    outcomes_ = std::make_unique<Outcomes>(*ads_);
    engine_.GetResources().Register("Jingle", [](std::string_view) -> std::shared_ptr<Asset> {
      return std::make_shared<AudioClip>("Jingle", 1, std::vector<float>(4410, 0.1f));
    });
    engine_.AddScene("Test", [](Scene&) {});
    engine_.AddScene("Other", [](Scene&) {});
    engine_.LoadScene(0);
    Seconds(kFrame);
    ads_->InitializeRuntime();
    ads_->Initialize();
  }
  void TearDown() override { Log::SetEcho(true); }
  // Adding 0.5 rounds to the nearest frame: 2.5 s is 150 frames and 0.7 s is 42. Plain truncation
  // could lose a frame when the division lands just below a whole number.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine_.Frame(kFrame);
  }
  Object* Overlay() { return engine_.ActiveScene()->Find("HouseAd"); }
  // Gives an empty string when no overlay is up, so a missing advertisement shows up as a failed
  // comparison and not as a null access.
  std::string Shown() {
    Object* title = engine_.ActiveScene()->Find("HouseAd/Title");
    return title ? title->GetComponent<Text>()->text : std::string();
  }

  Engine engine_;
  HouseAdProvider* house_ = nullptr;
  AdService* ads_ = nullptr;
  std::unique_ptr<Outcomes> outcomes_;
};

TEST_F(HouseAdsTest, TheCountdownCompletesOnTheUnscaledClockAndHoldsWhileThePauseLasts) {
  engine_.GetTime().SetTimeScale(0.f);  // a paused run still watches its advertisement
  ASSERT_TRUE(ads_->ShowRewardedAd());
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(engine_.ActiveScene()->Find("HouseAd/Countdown")->GetComponent<Text>()->text,
            "Reward in 5");
  // Of the 5 s countdown, 2.0 s pass here. The 10 s under application pause do not count, 2.5 s
  // more make 4.5 s, still short, and the last 0.7 s reach 5.2 s and complete it.
  Seconds(2.0);
  engine_.SetApplicationPaused(true);
  Seconds(10.0);
  EXPECT_EQ(outcomes_->completed, 0);
  engine_.SetApplicationPaused(false);
  Seconds(2.5);
  EXPECT_EQ(outcomes_->completed, 0);
  EXPECT_TRUE(ads_->IsShowing());
  Seconds(0.7);
  EXPECT_EQ(outcomes_->completed, 1);
  EXPECT_EQ(outcomes_->skipped, 0);
  EXPECT_FALSE(ads_->IsShowing());
  // The service already reports the end; the overlay is looked up after one more frame, when its
  // object must be gone.
  Seconds(kFrame);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(HouseAdsTest, SkipEndsWithoutARewardAndOnlyOnce) {
  ASSERT_TRUE(ads_->ShowRewardedAd());
  Seconds(1.0);
  Button& skip = *engine_.ActiveScene()->Find("HouseAd/SkipButton")->GetComponent<Button>();
  ASSERT_TRUE(skip.Press());
  skip.Press();
  // Six seconds outlast the 5 s countdown, so one left running after the skip would show up as a
  // completion.
  Seconds(6.0);
  EXPECT_EQ(outcomes_->skipped, 1);
  EXPECT_EQ(outcomes_->completed, 0);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(HouseAdsTest, OnlyCreativesWithinTheRatingShow) {
  struct Case {
    const char* rating;
    std::vector<std::string> shown;  // over three advertisements in a row
  };
  // The rows depend on their order, because the rotation carries on from the last creative shown
  // and does not restart when the rating changes. Six showings of FAMILY CAR come first, so T
  // opens with NIGHT RUN; T also ends with NIGHT RUN, so MA opens with FAMILY CAR.
  const Case cases[] = {{"G", {"FAMILY CAR", "FAMILY CAR", "FAMILY CAR"}},
                        {"PG", {"FAMILY CAR", "FAMILY CAR", "FAMILY CAR"}},
                        {"T", {"NIGHT RUN", "FAMILY CAR", "NIGHT RUN"}},
                        {"MA", {"FAMILY CAR", "NIGHT RUN", "FAMILY CAR"}}};
  for (const Case& c : cases) {
    ads_->SetExtraOption(AdService::kMaxContentRatingOption, c.rating);
    for (const std::string& expected : c.shown) {
      ASSERT_TRUE(ads_->ShowRewardedAd()) << c.rating;
      EXPECT_EQ(Shown(), expected) << c.rating;
      house_->Skip();
      // Lets the skipped overlay go before the next one is looked up by the same name.
      Seconds(kFrame);
    }
  }
}

TEST_F(HouseAdsTest, NoCreativeWithinTheRatingMeansNotReady) {
  HouseAdSettings settings;
  settings.creatives.push_back(Creative("NIGHT RUN", AdContentRating::MA));
  // This provider is asked directly and is not handed to the service, so the fixture's own
  // creatives play no part.
  HouseAdProvider strict(engine_, settings);
  EXPECT_FALSE(strict.IsReady({.maxRating = AdContentRating::T}));
  EXPECT_TRUE(strict.IsReady({.maxRating = AdContentRating::MA}));
}

TEST_F(HouseAdsTest, TheJingleIsSilentWhenMutedBeforeOrDuringTheAdvertisement) {
  ASSERT_TRUE(ads_->ShowRewardedAd());
  AudioSource* jingle = engine_.ActiveScene()->Find("HouseAd/Jingle")->GetComponent<AudioSource>();
  ASSERT_NE(jingle, nullptr);
  EXPECT_FALSE(jingle->Settings().mute);
  ads_->SetAppMuted(true);
  EXPECT_TRUE(jingle->Settings().mute);
  house_->Skip();
  Seconds(kFrame);
  // The rating is still G, so FAMILY CAR, the creative with the jingle, comes up again. This time
  // the mute was set before its source existed.
  ASSERT_TRUE(ads_->ShowRewardedAd());
  EXPECT_TRUE(
      engine_.ActiveScene()->Find("HouseAd/Jingle")->GetComponent<AudioSource>()->Settings().mute);
}

TEST_F(HouseAdsTest, LeavingTheSceneEndsTheAdvertisementWithoutAnOutcome) {
  ASSERT_TRUE(ads_->ShowRewardedAd());
  engine_.LoadScene("Other");
  // Longer than the whole countdown, so a timer that survived the scene change would have
  // completed by now.
  Seconds(6.0);
  EXPECT_EQ(outcomes_->completed + outcomes_->skipped, 0);
  EXPECT_FALSE(ads_->IsShowing());
  EXPECT_TRUE(ads_->IsRewardedAdReady());
}

}  // namespace
}  // namespace gh::test
