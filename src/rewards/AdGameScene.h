// The driving scene's rewarded advertisement: watched from the results panel's double
// control, a completed one doubles the run's earnings (once: the control then goes and
// the other results controls move to the middle); a skipped one shows a short notice.
#pragma once

#include <vector>

#include "platform/ads/AdOutcomeListener.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AdService;
class GameFinish;

class AdGameScene : public Component {
  GH_COMPONENT(AdGameScene)

 public:
  // --- scene references
  Ref<Object> SkipRewardNotice;
  Ref<Object> DoubleOBJ;  // the double control
  std::vector<Ref<Object>> ToCenterObjects;
  Ref<GameFinish> GameFinish_Script;

  int WhichRewarded = 0;  // what the advertisement on show is for; 0 doubles the earnings

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Offers the double control once the run is settled with earnings to double.
  void Update() override;

  // Bound to the double control with 0.
  void ShowRewardedAd(int index);
  void DoubleEarnedMoney();
  void MuteAds();
  void RewardedSkipped();
  void RewardedAdCompletedHandler();
  void RewardedAdSkippedHandler();

  static void Reflect(TypeBuilder<AdGameScene>& t);

 private:
  AdOutcomeListener outcomes_;
  bool offered_ = false;
};

}  // namespace gh
