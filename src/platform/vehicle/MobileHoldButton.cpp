/*
 * Turns a press into 1 and a release or disable into 0, sent through the setter; the stored
 * pointer id makes another finger's release go unheeded.
 */
#include "platform/vehicle/MobileHoldButton.h"


#include "platform/vehicle/VehicleMobileButtons.h"

namespace gh {

void MobileHoldButton::Apply(float value) {
  if (VehicleMobileButtons* target = target_.Get()) (target->*set_)(value);
}

void MobileHoldButton::OnPointerDown(PointerEventData& data) {
  pointer_ = data.pointerId;
  Apply(1.f);
}

void MobileHoldButton::OnPointerUp(PointerEventData& data) {
  if (data.pointerId != pointer_) return;
  pointer_ = kNone;
  Apply(0.f);
}

void MobileHoldButton::OnDisable() {
  if (pointer_ == kNone) return;
  pointer_ = kNone;
  Apply(0.f);
}

}  // namespace gh

