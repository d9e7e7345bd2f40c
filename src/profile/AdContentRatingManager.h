// Turns the player's age into the advertising content rating and only then starts the
// advertising service, so a child's profile is limited before any advertisement can show.
// Until the first-start profile is complete it does nothing and advertising stays off.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AdContentRatingManager : public Component {
  GH_COMPONENT(AdContentRatingManager)

 public:
  void Start() override;

  // The rating for an age: below 7 "G", 7..11 "PG", 12..15 "T", 16 and above "MA".
  static std::string_view RatingForAge(int age);
  void updateAdContentFiltering(int age);
  // Sets "max_ad_content_rating", then initialises the runtime and the advertising part
  // where they are not yet; a later call only changes the option.
  void setAdContentFiltering(std::string_view ageContent);

  static void Reflect(TypeBuilder<AdContentRatingManager>& t) {
    t.Method("updateAdContentFiltering", &AdContentRatingManager::updateAdContentFiltering);
  }
};

}  // namespace gh
