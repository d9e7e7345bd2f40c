/*
 * Holds the fixed table of career locations and finds rows by scene name or by index. Rows must
 * stay in index order, because ByIndex uses the index as the array position.
 */
#include "session/CareerLocation.h"

#include "profile/PlayerWallet.h"

namespace gh {

const std::array<CareerLocation, 3>& CareerLocations::All() {
  static const std::array<CareerLocation, 3> table{{
      {kClassic, "Day_Classic", "", 0},
      {kMountain, "Day_Greenlands", "Mountain", 80000},
      {kNightCity, "night_moderncity", "NightNY", 150000},
  }};
  return table;
}

const CareerLocation* CareerLocations::ByScene(std::string_view sceneName) {
  for (const CareerLocation& location : All())
    if (location.sceneName == sceneName) return &location;
  return nullptr;
}

const CareerLocation& CareerLocations::ByIndex(int index) {
  // A negative index turns into a huge size_t, so at() throws for it just as for 3.
  return All().at(static_cast<std::size_t>(index));
}

ObscuredInt& CareerLocations::DistanceRecord(int index) {
  switch (index) {
    case kMountain:
      return PlayerWallet::MountainDistance;
    case kNightCity:
      return PlayerWallet::NyNighyDistance;
    default:
      return PlayerWallet::ClasicDistance;
  }
}

}  // namespace gh
