// The career's driving locations: scene names, unlock keys and default prices, and the
// index each one has on the results panel (0 classic, 1 mountain, 2 night city).
#pragma once

#include <array>
#include <string_view>

namespace gh {

class ObscuredInt;

struct CareerLocation {
  int index;                   // plate and picture of the results panel
  std::string_view sceneName;  // build list name
  std::string_view unlockKey;  // SecureFilePrefs; empty: always open
  int defaultPrice;            // coins; 0 when always open
};

class CareerLocations {
 public:
  static constexpr int kClassic = 0;
  static constexpr int kMountain = 1;
  static constexpr int kNightCity = 2;

  static const std::array<CareerLocation, 3>& All();
  // The location whose scene is `sceneName`; null for any other scene (online maps).
  static const CareerLocation* ByScene(std::string_view sceneName);
  static const CareerLocation& ByIndex(int index);
  // The wallet's distance record (kilometres) of a location.
  static ObscuredInt& DistanceRecord(int index);
};

}  // namespace gh
