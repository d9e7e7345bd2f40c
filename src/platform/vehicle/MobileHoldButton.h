// An on-screen control that counts as held while a finger (or the mouse) presses it: the
// gas, brake, left, right, handbrake and boost buttons of VehicleMobileButtons.
#pragma once


#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

class VehicleMobileButtons;

class MobileHoldButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
  GH_COMPONENT(MobileHoldButton)
 public:
  using Setter = void (VehicleMobileButtons::*)(float);
  MobileHoldButton(VehicleMobileButtons& target, Setter set) : target_(&target), set_(set) {}

  bool Held() const { return pointer_ != kNone; }
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDisable() override;

 private:
  static constexpr int kNone = -1000;
  void Apply(float value);

  Ref<VehicleMobileButtons> target_;
  Setter set_;
  int pointer_ = kNone;  // the pointer holding it
};

}  // namespace gh

