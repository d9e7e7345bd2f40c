/*
 * Ties a pair of callbacks to an AdService's completed and skipped events and keeps the listener
 * ids so that the pair can be removed again.
 */
#include "platform/ads/AdOutcomeListener.h"

#include <utility>

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"

namespace gh {

void AdOutcomeListener::Start(AdService& ads, std::function<void()> onCompleted,
                              std::function<void()> onSkipped) {
  if (ads_) return;
  ads_ = &ads;
  completed_ = ads.rewardedAdCompleted.AddListener(
      [done = std::move(onCompleted)](const AdEventInfo&) { done(); });
  if (onSkipped)
    skipped_ = ads.rewardedAdSkipped.AddListener(
        [skip = std::move(onSkipped)](const AdEventInfo&) { skip(); });
}

void AdOutcomeListener::Stop(const Engine& engine) {
  // The stored pointer is only compared until the engine returns the same service, so a destroyed
  // service is not dereferenced.
  if (ads_ && engine.Find<AdService>() == ads_) {
    ads_->rewardedAdCompleted.RemoveListener(completed_);
    if (skipped_ != 0) ads_->rewardedAdSkipped.RemoveListener(skipped_);
  }
  ads_ = nullptr;
  completed_ = skipped_ = 0;
}

}  // namespace gh
