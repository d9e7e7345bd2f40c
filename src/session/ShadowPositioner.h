// Keeps a car's blob shadow on the ground under it: the car's x and z, the height of the
// ground straight below (surfaces on layers 8 and 12 do not count), the car's heading.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace gh {

class ShadowPositioner : public Component {
  GH_COMPONENT(ShadowPositioner)
 public:
  static constexpr float kRayLength = 20.f;
  static constexpr float kLift = 0.02f;

  Ref<Object> vehicle;  // the first ancestor with a vehicle controller
  std::optional<RaycastHit> raycastHit;
  glm::vec3 newPosition{0.f};

  void Start() override;
  void Update() override;
};

}  // namespace gh
