/*
 * Adds up the finger's changes of angle around the wheel's centre, so the wheel can turn further
 * than atan2's half circle. Drags move the angle; Update returns it to 0 while released and writes
 * it to the transform.
 */
#include "platform/vehicle/MobileSteeringWheel.h"


#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace gh {

float MobileSteeringWheel::PointerAngle(glm::vec2 screen) const {
  const glm::vec2 centre = RectTransform::GeometryOf(GetObject()).ToCanvas().Center();
  const glm::vec2 d = screen - centre;
  return glm::degrees(std::atan2(d.y, d.x));
}

void MobileSteeringWheel::OnPointerDown(PointerEventData& data) {
  held_ = true;
  pointer_ = data.pointerId;
  lastPointer_ = PointerAngle(data.position);
}

void MobileSteeringWheel::OnDrag(PointerEventData& data) {
  if (!held_ || data.pointerId != pointer_) return;
  const float now = PointerAngle(data.position);
  float delta = now - lastPointer_;
  // atan2 jumps at 180 degrees: from 170 to -170 the difference is -340, which becomes 20, the
  // short way round.
  if (delta > 180.f) delta -= 360.f;
  if (delta < -180.f) delta += 360.f;
  lastPointer_ = now;
  // Turning the finger clockwise (a negative angle on screen) steers right.
  angle_ = std::clamp(angle_ - delta, -maxAngle_, maxAngle_);
}

void MobileSteeringWheel::OnPointerUp(PointerEventData& data) {
  if (data.pointerId == pointer_) held_ = false;
}

void MobileSteeringWheel::Update() {
  if (!held_) {
    const float step = returnRate_ * GetEngine().GetTime().UnscaledDeltaTime();
    // Stops exactly at 0 instead of swinging past the centre.
    angle_ = angle_ > 0.f ? std::max(0.f, angle_ - step) : std::min(0.f, angle_ + step);
  }
  GetTransform().SetLocalEulerAngles({0.f, 0.f, -angle_});
}

}  // namespace gh

