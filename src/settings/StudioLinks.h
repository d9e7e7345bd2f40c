// Every web address the game opens, in one table: the studio's store pages, website,
// social pages, privacy policy and terms of use.
#pragma once

#include <array>
#include <string_view>

namespace gh {

struct StudioLinks {
  static constexpr std::string_view kPrivacyPolicy = "https://gearhouse.example/privacy";
  static constexpr std::string_view kTermsOfUse = "https://gearhouse.example/terms";
  static constexpr std::string_view kWebsite = "https://gearhouse.example";
  // The game's page in the app store: one address on iPhone, another everywhere else.
  static constexpr std::string_view kStorePageIPhone =
      "https://apps.gearhouse.example/ios/gearhouse-garage";
  static constexpr std::string_view kStorePage =
      "https://apps.gearhouse.example/android/gearhouse-garage";
  // The studio's social pages, in the order of the gifts panel's buttons: Instagram,
  // YouTube, TikTok, Facebook.
  static constexpr std::array<std::string_view, 4> kSocialPages{
      "https://social.gearhouse.example/photos",
      "https://social.gearhouse.example/video",
      "https://social.gearhouse.example/community",
      "https://social.gearhouse.example/news",
  };
};

}  // namespace gh
