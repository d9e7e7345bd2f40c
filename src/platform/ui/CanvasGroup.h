// Fades and locks a whole subtree of the user interface: alpha, interactable and
// pointer blocking, multiplied with the groups above unless told to ignore them.
#pragma once

#include "platform/core/Component.h"

namespace gh {

// What every enabled group from an object up to the root adds up to.
struct GroupState {
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup final : public Component {
  GH_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined state of the enabled groups on `object` and above it.
  static GroupState Resolve(const Object& object);
  // One more group applied on top of `outer` (outer already includes the groups above).
  GroupState Apply(const GroupState& outer) const;
};

}  // namespace gh
