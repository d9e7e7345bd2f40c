// Night scenes: switches the player's headlights on once the car is there.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class HeadlightsOn : public Component {
  GH_COMPONENT(HeadlightsOn)
 public:
  void Start() override;

 private:
  Routine SwitchOn();
};

}  // namespace gh
