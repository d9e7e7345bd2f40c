// The "Lobby" scene: the game's home (garage, studio, career panel, settings, rooms).
#pragma once

namespace gh {

class Scene;

void BuildLobbyScene(Scene& scene);

}  // namespace gh
