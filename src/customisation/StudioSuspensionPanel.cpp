/*
 * Moves the wheel colliders sideways as the offset sliders change. TakeColliders has to run first:
 * it records the colliders and their local positions, and OffsetChanged does nothing until then.
 * Each change is worked out from the recorded positions and the car's default half-track, so
 * repeated slider moves do not add up.
 */
#include "customisation/StudioSuspensionPanel.h"

#include <algorithm>
#include <cmath>

#include "customisation/CarEdits.h"
#include "customisation/Studio.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Slider.h"

namespace gh {

void StudioSuspensionPanel::TakeColliders() {
  CarEdits* edits = s_.Edits();
  taken_ = false;
  colliders_ = {};
  if (!edits) return;
  const auto at = [](const std::vector<Ref<Object>>& list, std::size_t i) -> Object* {
    return i < list.size() ? list[i].Get() : nullptr;
  };
  Object* found[4] = {at(edits->FrontWheelColliders, 0), at(edits->FrontWheelColliders, 1),
                      at(edits->RearWheelColliders, 0), at(edits->RearWheelColliders, 1)};
  for (std::size_t i = 0; i < 4; ++i) {
    // A missing collider leaves an empty slot, which OffsetChanged skips; the others still move.
    colliders_[i].Reset(found[i]);
    positions_[i] = found[i] ? found[i]->GetTransform().LocalPosition() : glm::vec3(0.f);
  }
  taken_ = true;
}

void StudioSuspensionPanel::OffsetChanged(std::size_t axle) {
  CarEdits* edits = s_.Edits();
  if (!edits || !taken_) return;
  const bool front = axle == kFront;
  Slider* slider = (front ? s_.FrontOffset : s_.RearOffset).Get();
  if (!slider) return;
  float v = slider->Value();
  // std::clamp would let a NaN through, so a value that is not finite becomes 0 first.
  v = std::isfinite(v) ? std::clamp(v, kMinOffset, kMaxOffset) : 0.f;
  const float half = front ? edits->Default_Front_Offset : edits->Default_Rear_Offset;
  const std::size_t left = front ? 0 : 2;
  for (std::size_t side = 0; side < 2; ++side) {
    Object* collider = colliders_[left + side].Get();
    if (!collider) continue;
    const glm::vec3 p = positions_[left + side];
    // A positive offset widens the track on both sides: half 0.75 with v 0.1 gives -0.85 and 0.85.
    const float x = side == 0 ? -half - v : half + v;
    collider->GetTransform().SetLocalPosition({x, p.y, p.z});
  }
  if (front) {
    s_.visit.OffsetFront_Test = v;
    edits->properties.offsetFront = v;
    s_.StoreFloat("OffsetFront", v);
    s_.visit.OffsetFront_Last = v;
    s_.StoreFloat("OffsetFront_Last", v);
  } else {
    s_.visit.OffsetRear_Test = v;
    edits->properties.offsetRear = v;
    s_.StoreFloat("OffsetRear", v);
    s_.visit.OffsetRear_Last = v;
    s_.StoreFloat("OffsetRear_Last", v);
  }
}

}  // namespace gh
