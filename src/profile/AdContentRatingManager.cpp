/*
 * Reads the stored age, maps it to a rating and gives that to the advertising service ahead of its
 * two initialise steps. Start runs this chain only when the first-start key exists;
 * updateAdContentFiltering enters the same chain with an age from its caller.
 */
#include "profile/AdContentRatingManager.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "profile/ProfileContext.h"
#include "profile/StarterSettings.h"

namespace gh {

void AdContentRatingManager::Start() {
  const PlainPrefs& prefs = ProfileContext::Of(GetEngine()).Plain();
  if (!prefs.HasKey(StarterSettings::kFirstStartKey)) return;
  // A profile that has the first-start key but no stored age reads as 3, which gives "G", the most
  // limited rating.
  updateAdContentFiltering(prefs.GetInt(StarterSettings::kAgeKey, StarterSettings::kDefaultAge));
}

std::string_view AdContentRatingManager::RatingForAge(int age) {
  if (age < 7) return "G";
  if (age < 12) return "PG";
  if (age < 16) return "T";
  return "MA";
}

void AdContentRatingManager::updateAdContentFiltering(int age) {
  setAdContentFiltering(RatingForAge(age));
}

void AdContentRatingManager::setAdContentFiltering(std::string_view ageContent) {
  AdService* ads = GetEngine().Find<AdService>();
  if (!ads) {
    Log::Warning("AdContentRatingManager: no advertising service");
    return;
  }
  ads->SetExtraOption(AdService::kMaxContentRatingOption, ageContent);
  if (!ads->IsRuntimeInitialized()) ads->InitializeRuntime();
  if (!ads->IsInitialized()) ads->Initialize();
}

}  // namespace gh
