#include "platform/render/RenderView.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace gh {

LightItem LightItem::Of(const Light& light) {
  const Transform& t = light.GetTransform();
  LightItem item;
  item.type = light.Type();
  item.position = t.Position();
  item.direction = glm::normalize(t.Forward());
  item.colour = glm::vec3(light.Color()) * light.Intensity();
  item.range = light.Range();
  // The full-strength core of a spot is four fifths of its cone.
  const float half = glm::radians(light.SpotAngle() * 0.5f);
  item.cosOuter = std::cos(half);
  item.cosInner = std::cos(half * 0.8f);
  return item;
}

}  // namespace gh
