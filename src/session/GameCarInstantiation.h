// Creates the player's selected car at a random spawn point of the driving scene and
// registers it as the player's vehicle (controllable, engine off). A selection that
// matches no catalogue entry creates no car: the scene runs on and shows its way back.
// Online, the engine's NetworkCarSpawner (when registered) creates the car.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gh {

class GameCarInstantiation : public Component {
  GH_COMPONENT(GameCarInstantiation)
 public:
  Ref<Object> THECAR;
  std::vector<Ref<Object>> CarsPositions;  // at least one, set in the scene
  int randomPos = 0;
  Ref<Object> NoCarNotice;  // shown when no car could be created

  // Creates the car of catalogue position `index`.
  void CarInstantiation(int index);

  void Start() override;

  static void Reflect(TypeBuilder<GameCarInstantiation>& t);

 private:
  void NoCar(const char* why);
};

}  // namespace gh
