// The "Lobby" scene's 3D set: the garage and studio rooms, the stand the car on show sits
// on with its lights and dust, and the orbiting camera; and what its builders share.
#pragma once

#include <glm/glm.hpp>

#include "content/scenes/LobbyWidgets.h"

namespace gh {

class AudioSource;
class CarManager;
class LobbyManager;
class Object;
class Scene;
class UIManager;
class UIScreen;

namespace lobby_scene {

// Colours the set shares with the screens.
using ui::kAccent;  // the studio's orange
using ui::kWhite;
// The garage's sky gradient: top, horizon, ground (the room's floor reflects it).
inline constexpr glm::vec4 kGarageSky[3] = {
    {0.05f, 0.06f, 0.09f, 1.f}, {0.16f, 0.17f, 0.2f, 1.f}, {0.08f, 0.08f, 0.09f, 1.f}};

// Everything the wiring step needs from the builders.
struct Lobby {
  Scene* scene = nullptr;
  LobbyManager* lobby = nullptr;
  CarManager* garage = nullptr;
  UIManager* screens = nullptr;
  UIScreen* garageScreen = nullptr;
  UIScreen* settingsScreen = nullptr;
  UIScreen* careerScreen = nullptr;
  UIScreen* studioScreen = nullptr;
  UIScreen* upgradeScreen = nullptr;
  AudioSource* clickSound = nullptr;
  AudioSource* hoverSound = nullptr;
};

// The lobby's click and hover sounds, for the shared widget builders.
inline ui::Sounds SoundsOf(const Lobby& l) {
  return {l.clickSound, l.hoverSound};
}

void BuildGarageSet(Lobby& l, Object& root);
void BuildStudioSet(Lobby& l, Object& root);
// The stand the car on show sits on, its lights and the garage's dust.
void BuildStand(Lobby& l, Object& root);
// The main camera, orbiting "CameraTarget" (made by BuildStand).
void BuildCamera(Lobby& l);

}  // namespace lobby_scene
}  // namespace gh
