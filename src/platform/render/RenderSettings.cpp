/*
 * Supplies the shared fallback sky and works out how much of a surface's colour survives the fog
 * at a distance.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace gh {

RenderSettings::RenderSettings(Scene& scene) : SceneSystem(scene) {}

const std::shared_ptr<Material>& RenderSettings::DefaultSky() {
  // Built on first use and shared by every caller, so a change to it shows wherever it is used.
  static const std::shared_ptr<Material> sky =
      Material::GradientSky({0.24f, 0.45f, 0.78f, 1.f}, {0.75f, 0.84f, 0.92f, 1.f},
                            {0.30f, 0.29f, 0.27f, 1.f}, "Default Sky");
  return sky;
}

float RenderSettings::FogFactor(float distance) const {
  if (!fog_) return 1.f;
  switch (fogMode_) {
    case FogMode::Linear: {
      const float span = fogEnd_ - fogStart_;
      // Start and end coincide: a hard edge replaces the division by zero.
      if (std::abs(span) < 1e-6f) return distance < fogStart_ ? 1.f : 0.f;
      // With start 0 and end 300, distance 75 gives 0.75.
      return std::clamp((fogEnd_ - distance) / span, 0.f, 1.f);
    }
    case FogMode::Exponential:
      return std::clamp(std::exp(-fogDensity_ * distance), 0.f, 1.f);
    case FogMode::ExponentialSquared: {
      const float d = fogDensity_ * distance;
      return std::clamp(std::exp(-d * d), 0.f, 1.f);
    }
  }
  return 1.f;
}

}  // namespace gh
