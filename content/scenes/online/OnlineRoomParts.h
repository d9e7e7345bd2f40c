// The parts of a driving scene that serve an online room: the registry of the room's cars,
// the emote buttons (shown only in a room) and the watch that takes the player back to the
// lobby when the connection is lost.
#pragma once

namespace gh {

class Scene;

void BuildOnlineRoomParts(Scene& scene);

}  // namespace gh
