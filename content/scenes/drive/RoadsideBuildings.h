// The buildings along a stretch of road: the desert's sandstone houses with crates before
// them, and the city's blocks on the building line with lit windows and posters.
#pragma once

#include <random>

#include "content/scenes/drive/RoadDesign.h"
#include "content/scenes/drive/RoadsideProps.h"

namespace gh::roadside {

// Houses close to the street on `side` (-1 left, +1 right) from s0 to s1.
void DesertHouses(Scenery& out, const RoadDesign& d, float side, float s0, float s1,
                  std::mt19937& rng);
// Blocks on both sides from s0 to s1, leaving the corners open.
void CityBlocks(Scenery& out, const RoadDesign& d, float s0, float s1, std::mt19937& rng);

}  // namespace gh::roadside
