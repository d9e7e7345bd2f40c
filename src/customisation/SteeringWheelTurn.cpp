#include "customisation/SteeringWheelTurn.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/physics/WheelCollider.h"

namespace gh {

void SteeringWheelTurn::Start() {
  rest_ = GetTransform().LocalRotation();
}

void SteeringWheelTurn::LateUpdate() {
  float sum = 0.f;
  int count = 0;
  for (const Ref<WheelCollider>& wheel : steeredWheels) {
    if (const WheelCollider* w = wheel.Get()) {
      sum += w->SteerAngle();
      ++count;
    }
  }
  const float steer = count > 0 ? sum / static_cast<float>(count) : 0.f;
  angle_ = std::clamp(steer * ratio, -maxAngle, maxAngle);
  // A right turn moves the top of the wheel towards +X: a negative turn about +Z.
  GetTransform().SetLocalRotation(rest_ *
                                  glm::angleAxis(glm::radians(-angle_), glm::vec3(0, 0, 1)));
}

}  // namespace gh
