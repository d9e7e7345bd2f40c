// The on-screen steering wheel: turned by dragging a finger around its centre, up to a
// full-lock angle either way; it springs back to the centre when let go.
#pragma once


#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

class MobileSteeringWheel : public Component,
                            public IPointerDownHandler,
                            public IDragHandler,
                            public IPointerUpHandler {
  GH_COMPONENT(MobileSteeringWheel)
 public:
  explicit MobileSteeringWheel(float maxAngle = 270.f, float returnRate = 720.f)
      : maxAngle_(maxAngle), returnRate_(returnRate) {}

  // -1 (full left) .. 1 (full right).
  float Value() const { return maxAngle_ > 0.f ? angle_ / maxAngle_ : 0.f; }
  float Angle() const { return angle_; }  // degrees, positive clockwise
  bool Held() const { return held_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void Update() override;

 private:
  float PointerAngle(glm::vec2 screen) const;  // degrees, counter-clockwise from +X

  float maxAngle_;
  float returnRate_;
  float angle_ = 0.f;
  float lastPointer_ = 0.f;
  int pointer_ = 0;
  bool held_ = false;
};

}  // namespace gh

