/*
 * Pays coins for a rewarded advertisement completed in the lobby. ShowRewardedAd sets is5000,
 * which lets an outcome handler act on one result and then clear it. A completion raises
 * pendingRewards_ and starts a routine that pays after a delay; PayPending does the crediting for
 * both that routine and OnDestroy.
 */
#include "rewards/AdLobby.h"

#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/ui/Text.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "profile/StarterSettings.h"
#include "rewards/AdSkipNotice.h"

namespace gh {

void AdLobby::Reflect(TypeBuilder<AdLobby>& t) {
  t.Method("ShowRewardedAd", &AdLobby::ShowRewardedAd)
      .Method("MuteAds", &AdLobby::MuteAds)
      .Method("RewardedFinished", &AdLobby::RewardedFinished)
      .Method("RewardedSkipped", &AdLobby::RewardedSkipped)
      .Field("is5000", &AdLobby::is5000)
      .Field("RewardNotice", &AdLobby::RewardNotice)
      .Field("SkipRewardNotice", &AdLobby::SkipRewardNotice);
}

void AdLobby::Awake() {
  Engine& engine = GetEngine();
  AdService* ads = engine.Find<AdService>();
  if (!ads) return;
  // Until an age is stored, the runtime is not started from here.
  if (ProfileContext::Of(engine).Plain().HasKey(StarterSettings::kAgeKey) &&
      !ads->IsRuntimeInitialized())
    ads->InitializeRuntime();
}

void AdLobby::OnEnable() {
  if (AdService* ads = GetEngine().Find<AdService>())
    outcomes_.Start(
        *ads, [this] { RewardedAdCompletedHandler(); }, [this] { RewardedAdSkippedHandler(); });
}

void AdLobby::OnDisable() {
  outcomes_.Stop(GetEngine());
}

void AdLobby::OnDestroy() {
  // A completed advertisement is paid even when the lobby closes during the short wait.
  while (pendingRewards_ > 0) PayPending();
}

void AdLobby::ShowRewardedAd() {
  AdService* ads = GetEngine().Find<AdService>();
  if (!ads || !ads->IsRewardedAdReady()) return;
  ads->ShowRewardedAd();
  is5000 = true;
  MuteAds();
}

void AdLobby::MuteAds() {
  if (AdService* ads = GetEngine().Find<AdService>()) ads->SetAppMuted(true);
}

void AdLobby::RewardedFinished() {
  // Counted before the routine starts, so the reward is already owed if the routine is cut off
  // during its wait.
  ++pendingRewards_;
  StartRoutine(RewardRoutine());
}

void AdLobby::RewardedSkipped() {
  StartRoutine(AdSkipNotice::Run(SkipRewardNotice));
}

void AdLobby::RewardedAdCompletedHandler() {
  // With the flag down, the outcome is not for an advertisement started here, or was already
  // handled, so a repeated report pays nothing more.
  if (!is5000) return;
  Log::Info("Rewarded ad has completed. The user should be rewarded now.");
  RewardedFinished();
  is5000 = false;
}

void AdLobby::RewardedAdSkippedHandler() {
  if (!is5000) return;
  Log::Info("Rewarded ad was skipped. The user should NOT be rewarded.");
  RewardedSkipped();
  is5000 = false;
}

void AdLobby::PayPending() {
  // Keeps a reward from being paid twice: with 2 pending, two calls credit kReward each and a
  // third returns here.
  if (pendingRewards_ <= 0) return;
  --pendingRewards_;
  PlayerWallet::Credit(GetEngine(), kReward);
  if (Text* text = MainMoneyText.Get()) text->text = std::to_string(PlayerWallet::MainMoney.Get());
  if (Object* display = MainMoneyObj.Get()) {
    // Off and then on, so the display goes through activation again even if it was already active.
    display->SetActive(false);
    display->SetActive(true);
  }
}

Routine AdLobby::RewardRoutine() {
  co_await WaitSeconds{kRewardDelay};
  // The notice and the payment come in the same step, after the wait; the second wait only times
  // how long the notice stays up.
  if (Object* notice = RewardNotice.Get()) notice->SetActive(true);
  PayPending();
  co_await WaitSeconds{kRewardNoticeSeconds};
  if (Object* notice = RewardNotice.Get()) notice->SetActive(false);
}

}  // namespace gh
