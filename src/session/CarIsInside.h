// Marks a traffic car's collider while it is inside the player's pass volume, so each
// pass whooshes once.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class CarIsInside : public Component {
  GH_COMPONENT(CarIsInside)
 public:
  bool IsInSide = false;
};

}  // namespace gh
