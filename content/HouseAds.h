// The house advertisements: showcases of the game's own cars and locations, for the house
// advertising provider of real play.
#pragma once

#include <vector>

#include "platform/ads/HouseAdProvider.h"

namespace gh {

class Engine;

// Reads the catalogue of `engine` (its stores must be open).
std::vector<HouseAdCreative> HouseAdCreatives(Engine& engine);

}  // namespace gh
