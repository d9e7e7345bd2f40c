// The "Lobby" scene's 3D set: the garage and studio rooms, the stand the car on show sits
// on with its lights and dust, and the orbiting camera; and what its builders share.
#pragma once

#include <glm/glm.hpp>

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
inline constexpr glm::vec4 kAccent{0.98f, 0.62f, 0.08f, 1.f};  // the studio's orange
inline constexpr glm::vec4 kWhite{1.f};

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

void BuildGarageSet(Lobby& l, Object& root);
void BuildStudioSet(Lobby& l, Object& root);
// The stand the car on show sits on, its lights and the garage's dust.
void BuildStand(Lobby& l, Object& root);
// The main camera, orbiting "CameraTarget" (made by BuildStand).
void BuildCamera(Lobby& l);

}  // namespace lobby_scene
}  // namespace gh
