// The maps a room can be played on: the map index a room carries, the name and picture the
// room browser shows for it, and the build position of its driving scene. Any index
// outside 1 to 5 plays the classic city.
#pragma once

#include <span>
#include <string_view>

namespace gh {

struct MapEntry {
  int mapIndex;
  std::string_view displayName;
  std::string_view pictureField;  // the room browser's field holding the map's picture
  int buildPosition;              // of the driving scene in the game's scene list
};

class MapTable {
 public:
  // The map a new room gets until a map button is pressed ("Hungaries").
  static constexpr int kDefaultNewRoomMap = 3;

  // The entry of `mapIndex`; the classic city for an index outside 1 to 5.
  static const MapEntry& For(int mapIndex);
  // Every map, by index 0 to 5.
  static std::span<const MapEntry> All();
};

}  // namespace gh
