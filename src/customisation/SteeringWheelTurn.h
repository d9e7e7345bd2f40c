// Turns an interior's steering wheel with the car's steering: the mean steer angle of the
// steered wheel colliders times a steering ratio, about the wheel's own column axis (+Z).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gh {

class WheelCollider;

class SteeringWheelTurn : public Component {
  GH_COMPONENT(SteeringWheelTurn)
 public:
  std::vector<Ref<WheelCollider>> steeredWheels;  // usually the two front wheels
  float ratio = 14.f;      // steering-wheel degrees per degree at the road wheels
  float maxAngle = 540.f;  // lock to lock is twice this

  // The steering wheel's turn now, in degrees (positive: to the right).
  float Angle() const { return angle_; }

  void Start() override;
  void LateUpdate() override;

 private:
  glm::quat rest_{1.f, 0.f, 0.f, 0.f};
  float angle_ = 0.f;
};

}  // namespace gh
