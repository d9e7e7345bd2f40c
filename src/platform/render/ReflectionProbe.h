// A reflection source for glossy and chrome surfaces: while its object is shown, surfaces
// reflect the probe's environment (a sky material baked to a cube, or the scene's sky)
// at its intensity. Showing and hiding probes switches a set's reflections.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace gh {

class ReflectionProbe : public Component {
  GH_COMPONENT(ReflectionProbe)
 public:
  // The sky-kind material baked into the probe's cube; null reflects the scene's sky.
  const std::shared_ptr<Material>& Source() const { return source_; }
  void SetSource(std::shared_ptr<Material> sky) { source_ = std::move(sky); }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity < 0.f ? 0.f : intensity; }
  // Probes with higher importance win when several are shown.
  int Importance() const { return importance_; }
  void SetImportance(int importance) { importance_ = importance; }

 private:
  std::shared_ptr<Material> source_;
  float intensity_ = 1.f;
  int importance_ = 1;
};

}  // namespace gh
