/*
 * Combines nested groups into one state: alphas multiply, while each flag holds only if no
 * contributing group clears it.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace gh {

GroupState CanvasGroup::Apply(const GroupState& outer) const {
  const GroupState base = ignoreParentGroups ? GroupState{} : outer;
  return {base.alpha * std::clamp(alpha, 0.f, 1.f), base.interactable && interactable,
          base.blocksRaycasts && blocksRaycasts};
}

GroupState CanvasGroup::Resolve(const Object& object) {
  // Collect from the object upward, then apply from the top down.
  std::vector<const CanvasGroup*> chain;
  for (const Object* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      chain.push_back(g);
      stop = stop || g->ignoreParentGroups;
    }
    // The whole object is gathered before stopping, so its other groups still count. Nothing above
    // can matter, because Apply restarts from the default state at the ignoring group.
    if (stop) break;
  }
  GroupState state;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = (*it)->Apply(state);
  return state;
}

}  // namespace gh
