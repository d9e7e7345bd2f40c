#include "content/scenes/LobbyScene.h"

#include "platform/core/Scene.h"

namespace gh {

// A placeholder until the garage lands: a root for the screens and a stand for the car.
void BuildLobbyScene(Scene& scene) {
  scene.CreateObject("Canvas");
  scene.CreateObject("CarsPosition");
}

}  // namespace gh
