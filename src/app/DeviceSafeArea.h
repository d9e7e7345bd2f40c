// The insets a device keeps free of interface: a phone wider than 2:1 has a notch at one
// end and rounded corners (both ends, as it can be turned either way) and a home bar at
// the bottom; a tablet has the home bar only. Windows on a desktop have none.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Platform.h"

namespace gh {

struct SafeInsets {
  glm::vec2 bottomLeft{0.f};
  glm::vec2 topRight{0.f};
};

SafeInsets DeviceSafeInsets(RuntimePlatform platform, glm::vec2 screen);

}  // namespace gh
