// A light source: the directional sun (its +Z is the light's direction), point lights and
// spot lights such as headlights (a cone of `spotAngle` degrees along +Z, up to `range`).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gh {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
  GH_COMPONENT(Light)
 public:
  Light() = default;
  explicit Light(LightType type) : type_(type) {}

  LightType Type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  glm::vec4 Color() const { return colour_; }
  void SetColor(glm::vec4 colour) { colour_ = colour; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity < 0.f ? 0.f : intensity; }
  float Range() const { return range_; }
  void SetRange(float range) { range_ = range < 0.01f ? 0.01f : range; }
  float SpotAngle() const { return spotAngle_; }  // full cone, degrees
  void SetSpotAngle(float degrees);
  bool CastsShadows() const { return shadows_; }  // the sun only
  void SetCastsShadows(bool on) { shadows_ = on; }

 private:
  LightType type_ = LightType::Directional;
  glm::vec4 colour_{1.f, 0.96f, 0.88f, 1.f};
  float intensity_ = 1.f;
  float range_ = 10.f;
  float spotAngle_ = 30.f;
  bool shadows_ = true;
};

}  // namespace gh
