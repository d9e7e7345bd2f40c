// The "Lobby" scene: the game's home (garage, studio, career panel, settings, rooms).
#pragma once

namespace gh {

class Resources;
class Scene;

void BuildLobbyScene(Scene& scene);
// The lobby's own resources: the garage and studio skies ("Skies/Sky1", "Skies/Sky2").
void RegisterLobbyResources(Resources& resources);

}  // namespace gh
