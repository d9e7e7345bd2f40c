// Creates the player's selected car at a random spawn point of the driving scene and
// registers it as the player's vehicle (controllable, engine off). A selection that
// matches no catalogue entry creates no car: the scene runs on and shows its way back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace gh {

class GameCarInstantiation : public Component {
  GH_COMPONENT(GameCarInstantiation)
 public:
  // Online rooms create the car through the networking service: set by the multiplayer
  // code (template path, position, rotation); null offline. Resumes the message queue too.
  using NetworkSpawner = std::function<Object*(Scene& scene, const std::string& templatePath,
                                               glm::vec3 position, glm::quat rotation)>;
  static NetworkSpawner NetworkInstantiate;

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
