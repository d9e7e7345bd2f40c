// One row of the room browser: a listed room, its player count and its map.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/TextureRef.h"

namespace gh {

struct RoomsListData {
  std::string roomName;
  int playerCount = 0;
  int maxPlayers = 0;
  int mapIndex = 0;                         // as the room carries it (may be out of range)
  std::optional<std::string> roomPassword;  // the room's "password" text, when it has one
  TextureRef mapSprite;
  std::string mapName;
};

}  // namespace gh
