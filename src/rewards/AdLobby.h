// The lobby's watch-for-coins advertisement: 5000 coins for a completed rewarded
// advertisement that this component started, a short notice after a skip. Completions of
// advertisements started elsewhere (the daily gift) are not paid here.
#pragma once

#include "platform/ads/AdOutcomeListener.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AdService;
class Text;

class AdLobby : public Component {
  GH_COMPONENT(AdLobby)

 public:
  static constexpr int kReward = 5000;
  static constexpr float kRewardDelay = 1.f;
  static constexpr float kRewardNoticeSeconds = 2.f;

  // --- scene references
  Ref<Object> RewardNotice;
  Ref<Object> SkipRewardNotice;
  Ref<Object> MainMoneyObj;
  Ref<Text> MainMoneyText;

  bool is5000 = false;  // an advertisement this component showed has no outcome yet

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Bound to the watch-for-coins control.
  void ShowRewardedAd();
  void MuteAds();
  void RewardedFinished();
  void RewardedSkipped();
  void RewardedAdCompletedHandler();
  void RewardedAdSkippedHandler();

  static void Reflect(TypeBuilder<AdLobby>& t);

 private:
  Routine RewardRoutine();
  Routine SkipRoutine();
  void PayPending();

  AdOutcomeListener outcomes_;
  int pendingRewards_ = 0;  // completed, not yet credited (the routine waits first)
};

}  // namespace gh
