// The on-screen joystick: a knob dragged inside its base gives a direction, x to steer and
// y for gas (up) and brake (down); it recentres when let go.
#pragma once


#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

class RectTransform;

class MobileJoystick : public Component,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
  GH_COMPONENT(MobileJoystick)
 public:
  explicit MobileJoystick(RectTransform* knob = nullptr) : knob_(knob) {}

  glm::vec2 Value() const { return value_; }  // each axis -1..1, inside the unit circle
  bool Held() const { return held_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 private:
  void MoveTo(glm::vec2 screen);

  Ref<RectTransform> knob_;
  glm::vec2 value_{0.f};
  int pointer_ = 0;
  bool held_ = false;
};

}  // namespace gh

