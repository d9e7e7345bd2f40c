// Makes toggles exclusive: turning one on turns the others of the group off; without
// allowSwitchOff the one that is on cannot be clicked off.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace gh {

class Toggle;

class ToggleGroup : public Component {
  GH_COMPONENT(ToggleGroup)

 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void NotifyToggleOn(Toggle& toggle);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace gh
