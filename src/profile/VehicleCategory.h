// The body category of a catalogue car, and which distance record a car's distance
// requirement refers to. Both are catalogue data; their numbers are part of the asset.
#pragma once

#include <optional>
#include <string_view>

namespace gh {

enum class VehicleCategory {
  Hatchback = 0,
  Sedan = 1,
  Luxury = 2,
  Classic = 3,
  Suv = 4,
  Sport = 5,
  SuperSport = 6,
  All = 7,
  Another = 8,
};

enum class VehicleKmPrice {
  All = 0,  // the total distance
  Classic = 1,
  Mountain = 2,
  NyCity = 3,
  Multiplayer = 4,
};

std::string_view CategoryName(VehicleCategory category);
std::optional<VehicleCategory> ParseCategory(std::string_view name);
std::string_view KmPriceName(VehicleKmPrice record);
std::optional<VehicleKmPrice> ParseKmPrice(std::string_view name);

}  // namespace gh
