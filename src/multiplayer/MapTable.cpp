/*
 * Serves the maps from a constant table in which an entry's position equals its mapIndex, so a
 * lookup is plain indexing.
 */
#include "multiplayer/MapTable.h"

#include <array>

namespace gh {
namespace {

constexpr std::array<MapEntry, 6> kMaps = {{
    {0, "Classic City", "cityDaySprite", 2},
    {1, "Night NY", "cityNightSprite", 3},
    {2, "Mountains", "mountainsSprite", 4},
    {3, "Hungaries", "driftzoneSprite", 1},
    {4, "De_dust Day", "dedustdaySprite", 5},
    {5, "De_dust Night", "dedustnightSprite", 6},
}};

}  // namespace

const MapEntry& MapTable::For(int mapIndex) {
  // 0 also lands here and gets its own row; 6 would index past the end.
  if (mapIndex < 1 || mapIndex > 5) return kMaps[0];
  return kMaps[static_cast<std::size_t>(mapIndex)];
}

std::span<const MapEntry> MapTable::All() {
  return kMaps;
}

}  // namespace gh
