/*
 * Keeps the spot cone between 1 and 179 degrees.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace gh {

void Light::SetSpotAngle(float degrees) {
  spotAngle_ = std::clamp(degrees, 1.f, 179.f);
}

}  // namespace gh
