// The advertising service: the runtime and the advertising part initialise separately,
// extra targeting options ("max_ad_content_rating") shape what may show, and rewarded
// advertisements end with a completed or a skipped notification. An engine service;
// the provider behind it (house or scripted) is a setting of the app.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/AdProvider.h"
#include "platform/core/EngineService.h"
#include "platform/core/Event.h"

namespace gh {

// What a notification carries: the advertising network and the placement.
struct AdEventInfo {
  std::string network;
  std::string placement;
};

class AdService : public EngineService {
 public:
  static constexpr std::string_view kMaxContentRatingOption = "max_ad_content_rating";
  static constexpr std::string_view kRewardedPlacement = "Rewarded";

  // Takes ownership of the provider.
  explicit AdService(std::unique_ptr<AdProvider> provider);

  // --- initialisation: the runtime first, then the advertising part
  bool IsRuntimeInitialized() const { return runtimeInitialized_; }
  void InitializeRuntime();
  bool IsInitialized() const { return adsInitialized_; }
  // Needs the runtime; logs and does nothing without it.
  void Initialize();

  // --- extra targeting options
  void SetExtraOption(std::string_view key, std::string_view value);
  std::string ExtraOption(std::string_view key) const;  // empty when unset
  // The rating limit in force: the option when it names a rating, else "G".
  AdContentRating MaxContentRating() const;

  // --- rewarded advertisements
  // Both parts initialised, nothing showing and the provider has one within the rating.
  bool IsRewardedAdReady() const;
  // Shows one when ready; otherwise nothing happens and no notification follows.
  bool ShowRewardedAd();
  bool IsShowing() const;
  Event<const AdEventInfo&> rewardedAdCompleted;
  Event<const AdEventInfo&> rewardedAdSkipped;

  // --- audio of advertisements
  void SetAppMuted(bool muted);
  bool AppMuted() const { return muted_; }

  AdProvider& Provider() { return *provider_; }

  void Update(float dt) override;
  void SceneUnloading(Scene& scene) override;

 private:
  AdRequest Request() const;
  void Finish(int shown, AdOutcome outcome);

  std::unique_ptr<AdProvider> provider_;
  std::map<std::string, std::string, std::less<>> options_;
  bool runtimeInitialized_ = false;
  bool adsInitialized_ = false;
  bool muted_ = false;
  int showing_ = 0;  // the number of the advertisement on screen; 0: none
  int lastShown_ = 0;
};

}  // namespace gh
