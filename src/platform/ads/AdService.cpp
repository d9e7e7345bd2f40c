/*
 * Gates and numbers rewarded advertisements on top of one provider. A show passes the readiness
 * check, takes a fresh number and gives the provider a callback carrying it; Finish raises an
 * event only if that number is still the current one. Update and SceneUnloading clear the number
 * when the provider stopped without reporting, so later shows are not blocked. InitializeRuntime
 * has to come before Initialize, otherwise readiness stays false.
 */
#include "platform/ads/AdService.h"

#include "platform/core/Log.h"

namespace gh {

// Matching is exact and case-sensitive: "pg" gives nullopt, which MaxContentRating turns into G.
std::optional<AdContentRating> ParseAdContentRating(std::string_view text) {
  if (text == "G") return AdContentRating::G;
  if (text == "PG") return AdContentRating::PG;
  if (text == "T") return AdContentRating::T;
  if (text == "MA") return AdContentRating::MA;
  return std::nullopt;
}

std::string_view ToString(AdContentRating rating) {
  switch (rating) {
    case AdContentRating::G:
      return "G";
    case AdContentRating::PG:
      return "PG";
    case AdContentRating::T:
      return "T";
    case AdContentRating::MA:
      return "MA";
  }
  return "G";
}

AdService::AdService(std::unique_ptr<AdProvider> provider) : provider_(std::move(provider)) {}

void AdService::InitializeRuntime() {
  if (runtimeInitialized_) return;
  runtimeInitialized_ = true;
  Log::Info("ads: runtime initialised (", provider_->NetworkName(), ")");
}

void AdService::Initialize() {
  if (!runtimeInitialized_) {
    Log::Warning("ads: the runtime is not initialised; advertising stays off");
    return;
  }
  if (adsInitialized_) return;
  adsInitialized_ = true;
  Log::Info("ads: advertising initialised, content rating up to ", ToString(MaxContentRating()));
}

void AdService::SetExtraOption(std::string_view key, std::string_view value) {
  options_.insert_or_assign(std::string(key), std::string(value));
}

std::string AdService::ExtraOption(std::string_view key) const {
  const auto it = options_.find(key);
  return it == options_.end() ? std::string() : it->second;
}

AdContentRating AdService::MaxContentRating() const {
  // An unknown or missing limit gets the mildest rating, never the loosest.
  return ParseAdContentRating(ExtraOption(kMaxContentRatingOption)).value_or(AdContentRating::G);
}

AdRequest AdService::Request() const {
  return {.maxRating = MaxContentRating(), .muted = muted_};
}

bool AdService::IsShowing() const {
  return showing_ != 0 || provider_->IsShowing();
}

bool AdService::IsRewardedAdReady() const {
  return runtimeInitialized_ && adsInitialized_ && !IsShowing() && provider_->IsReady(Request());
}

bool AdService::ShowRewardedAd() {
  if (!IsRewardedAdReady()) {
    Log::Info("ads: no rewarded advertisement is ready");
    return false;
  }
  const int shown = ++lastShown_;
  // Set before Show and captured by the callback: if advertisement 1 is dropped and 2 starts, a
  // late outcome for 1 fails the comparison in Finish.
  showing_ = shown;
  provider_->Show(Request(), [this, shown](AdOutcome outcome) { Finish(shown, outcome); });
  return true;
}

void AdService::Finish(int shown, AdOutcome outcome) {
  // An outcome of an advertisement that is no longer on screen is not delivered twice.
  if (shown != showing_) return;
  // Cleared before the events are raised, so a listener that asks for the next advertisement is
  // not refused because of this one.
  showing_ = 0;
  const AdEventInfo info{std::string(provider_->NetworkName()), std::string(kRewardedPlacement)};
  if (outcome == AdOutcome::Completed) {
    rewardedAdCompleted.Raise(info);
  } else {
    rewardedAdSkipped.Raise(info);
  }
}

void AdService::SetAppMuted(bool muted) {
  muted_ = muted;
  // Reaches an advertisement already on show; later ones get the flag through Request.
  provider_->SetMuted(muted);
}

void AdService::Update(float) {
  provider_->Update();
  // The provider dropped its advertisement without an outcome (its scene went away).
  if (showing_ != 0 && !provider_->IsShowing()) showing_ = 0;
}

void AdService::SceneUnloading(Scene& scene) {
  provider_->SceneUnloading(scene);
  if (!provider_->IsShowing()) showing_ = 0;
}

}  // namespace gh
