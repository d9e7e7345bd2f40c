/*
 * Links the results controls to the advertising service. While enabled, it listens for the outcome
 * of a rewarded advertisement; Update offers the double control, ShowRewardedAd notes what the
 * advertisement is for, and the completed handler uses that note to decide whether GameFinish
 * doubles the earnings.
 */
#include "rewards/AdGameScene.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "rewards/AdSkipNotice.h"
#include "session/GameFinish.h"

namespace gh {

void AdGameScene::Reflect(TypeBuilder<AdGameScene>& t) {
  t.Method("ShowRewardedAd", &AdGameScene::ShowRewardedAd)
      .Method("DoubleEarnedMoney", &AdGameScene::DoubleEarnedMoney)
      .Method("MuteAds", &AdGameScene::MuteAds)
      .Method("RewardedSkipped", &AdGameScene::RewardedSkipped)
      .Field("WhichRewarded", &AdGameScene::WhichRewarded)
      .Field("DoubleOBJ", &AdGameScene::DoubleOBJ)
      .Field("SkipRewardNotice", &AdGameScene::SkipRewardNotice);
}

void AdGameScene::Awake() {
  if (AdService* ads = GetEngine().Find<AdService>(); ads && !ads->IsRuntimeInitialized())
    ads->InitializeRuntime();
}

void AdGameScene::OnEnable() {
  // The callbacks capture `this`, so the listener must not outlast the component; OnDisable stops
  // it.
  if (AdService* ads = GetEngine().Find<AdService>())
    outcomes_.Start(
        *ads, [this] { RewardedAdCompletedHandler(); }, [this] { RewardedAdSkippedHandler(); });
}

void AdGameScene::OnDisable() {
  outcomes_.Stop(GetEngine());
}

void AdGameScene::Update() {
  if (offered_) return;
  const GameFinish* finish = GameFinish_Script.Get();
  if (!finish || !finish->Settled()) return;
  // Set at the first settled update whatever the score, so this method shows the control at most
  // once: a run settled at 0 gets no offer, and the control stays hidden after DoubleEarnedMoney
  // puts it away.
  offered_ = true;
  if (finish->Score > 0 && !finish->Doubled())
    if (Object* control = DoubleOBJ.Get()) control->SetActive(true);
}

void AdGameScene::ShowRewardedAd(int index) {
  AdService* ads = GetEngine().Find<AdService>();
  // Leaves before the index and the mute are touched, so a press with no advertisement ready
  // changes nothing.
  if (!ads || !ads->IsRewardedAdReady()) return;
  ads->ShowRewardedAd();
  WhichRewarded = index;
  MuteAds();
}

void AdGameScene::MuteAds() {
  if (AdService* ads = GetEngine().Find<AdService>()) ads->SetAppMuted(true);
}

void AdGameScene::RewardedSkipped() {
  StartRoutine(AdSkipNotice::Run(SkipRewardNotice));
}

void AdGameScene::RewardedAdCompletedHandler() {
  Log::Info("Rewarded ad has completed. The user should be rewarded now.");
  // Any other index is logged but earns nothing here.
  if (WhichRewarded == 0) DoubleEarnedMoney();
}

void AdGameScene::RewardedAdSkippedHandler() {
  Log::Info("Rewarded ad was skipped. The user should NOT be rewarded.");
  RewardedSkipped();
}

void AdGameScene::DoubleEarnedMoney() {
  if (Object* control = DoubleOBJ.Get()) control->SetActive(false);
  // The remaining controls line up on the middle, each keeping its height.
  for (const Ref<Object>& o : ToCenterObjects) {
    Object* object = o.Get();
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    // Anchors and pivot have to move together: with all three at 0.5, an x offset of 0 puts the
    // object's centre on its parent's centre line. Only x is written, which keeps the vertical
    // layout.
    rect->anchorMin.x = rect->anchorMax.x = rect->pivot.x = 0.5f;
    rect->anchoredPosition.x = 0.f;
  }
  if (GameFinish* finish = GameFinish_Script.Get()) finish->OnDoubleEarned();
}

}  // namespace gh
