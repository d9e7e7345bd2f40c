// A drivable car built like the game's car templates, for tests that need a real vehicle
// without the game's content: a body box, four named wheel colliders (each with a wheel
// model), a rigid body and the vehicle controller, tagged "Player"; and flat ground.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/vehicle/VehicleController.h"

namespace gh {
class Object;
class Scene;
}  // namespace gh

namespace gh::test {

struct CarOptions {
  std::string name = "TestCar";        // with BuildCar: the root's name
  glm::vec3 position{0.f, 0.1f, 0.f};  // with BuildCar: the root's position
  VehicleSpec spec{};
  bool wheels = true;
  bool wheelModels = true;
  bool meshes = true;        // renderers on the body and the wheel models
  bool interpolate = false;  // the rigid body blends its shown pose between steps
};

// Builds the car on `root` (a template's root, say).
VehicleController& BuildCarOn(Object& root, const CarOptions& o = {});
// Builds the car on a new object of the scene, named and placed by the options.
VehicleController& BuildCar(Scene& s, const CarOptions& o = {});
// A box whose top face is the plane y = 0.
Object& BuildGround(Scene& s, float halfSize = 1500.f);

}  // namespace gh::test
