/*
 * Turns a finger's position into a vector inside the unit circle and moves the knob to match.
 * Press and drag share MoveTo, and only the pointer stored by the press can drag or recentre the
 * stick.
 */
#include "platform/vehicle/MobileJoystick.h"


#include <algorithm>

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace gh {

void MobileJoystick::MoveTo(glm::vec2 screen) {
  const Rect base = RectTransform::GeometryOf(GetObject()).ToCanvas();
  // The shorter side decides, and the floor of 1 avoids dividing by zero on an empty rect.
  const float radius =
      std::max(0.5f * std::min(base.max.x - base.min.x, base.max.y - base.min.y), 1.f);
  glm::vec2 offset = (screen - base.Center()) / radius;
  // Shortens long offsets only: (3, 4) becomes (0.6, 0.8), while gentle pushes keep their
  // strength.
  if (glm::length(offset) > 1.f) offset = glm::normalize(offset);
  value_ = offset;
  if (RectTransform* knob = knob_.Get()) {
    // The knob's position is in the base's own units.
    const RectGeometry g = RectTransform::GeometryOf(GetObject());
    const float localRadius = radius / std::max(g.unitScale.x, 1e-6f);
    knob->anchoredPosition = offset * localRadius;
  }
}

void MobileJoystick::OnPointerDown(PointerEventData& data) {
  held_ = true;
  pointer_ = data.pointerId;
  MoveTo(data.position);
}

void MobileJoystick::OnDrag(PointerEventData& data) {
  if (held_ && data.pointerId == pointer_) MoveTo(data.position);
}

void MobileJoystick::OnPointerUp(PointerEventData& data) {
  if (data.pointerId != pointer_) return;
  held_ = false;
  value_ = glm::vec2(0.f);
  if (RectTransform* knob = knob_.Get()) knob->anchoredPosition = glm::vec2(0.f);
}

}  // namespace gh

