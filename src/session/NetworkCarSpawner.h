// How an online room creates the player's car: through the networking service, which also
// resumes the paused message queue. An optional engine service the online code registers
// (engine.Add<NetworkCarSpawner>(spawn)); without one an online run creates the car locally.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gh {

class Object;
class Scene;

struct NetworkCarSpawner {
  using Spawn = std::function<Object*(Scene& scene, const std::string& templatePath,
                                      glm::vec3 position, glm::quat rotation)>;
  explicit NetworkCarSpawner(Spawn spawn) : spawn(std::move(spawn)) {}
  Spawn spawn;  // the created car, or null when it could not be created
};

}  // namespace gh
