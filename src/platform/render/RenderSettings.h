// Per-scene look: the sky material (e.g. "Skies/Sky1"), ambient light, fog and the
// environment reflection strength. Reached as scene.System<RenderSettings>().
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/SceneSystem.h"
#include "platform/render/Material.h"

namespace gh {

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class AmbientMode { Skybox, Flat };

class RenderSettings : public SceneSystem {
 public:
  explicit RenderSettings(Scene& scene);

  // --- sky
  const std::shared_ptr<Material>& Skybox() const { return skybox_; }
  void SetSkybox(std::shared_ptr<Material> sky) { skybox_ = std::move(sky); }
  // The sky drawn when none is set.
  static const std::shared_ptr<Material>& DefaultSky();

  // --- ambient light (from the sky's colours, or one flat colour)
  AmbientMode GetAmbientMode() const { return ambientMode_; }
  void SetAmbientMode(AmbientMode mode) { ambientMode_ = mode; }
  glm::vec4 AmbientLight() const { return ambientLight_; }
  void SetAmbientLight(glm::vec4 colour) { ambientLight_ = colour; }
  float AmbientIntensity() const { return ambientIntensity_; }
  void SetAmbientIntensity(float v) { ambientIntensity_ = v < 0.f ? 0.f : v; }
  float ReflectionIntensity() const { return reflectionIntensity_; }
  void SetReflectionIntensity(float v) { reflectionIntensity_ = v < 0.f ? 0.f : v; }

  // --- fog
  bool Fog() const { return fog_; }
  void SetFog(bool on) { fog_ = on; }
  glm::vec4 FogColor() const { return fogColour_; }
  void SetFogColor(glm::vec4 colour) { fogColour_ = colour; }
  FogMode GetFogMode() const { return fogMode_; }
  void SetFogMode(FogMode mode) { fogMode_ = mode; }
  float FogDensity() const { return fogDensity_; }
  void SetFogDensity(float density) { fogDensity_ = density < 0.f ? 0.f : density; }
  float FogStartDistance() const { return fogStart_; }
  void SetFogStartDistance(float d) { fogStart_ = d; }
  float FogEndDistance() const { return fogEnd_; }
  void SetFogEndDistance(float d) { fogEnd_ = d; }
  // 1 = no fog, 0 = fully fogged, for a point `distance` from the eye.
  float FogFactor(float distance) const;

 private:
  std::shared_ptr<Material> skybox_;
  AmbientMode ambientMode_ = AmbientMode::Skybox;
  glm::vec4 ambientLight_{0.21f, 0.23f, 0.26f, 1.f};
  float ambientIntensity_ = 1.f;
  float reflectionIntensity_ = 1.f;
  bool fog_ = false;
  glm::vec4 fogColour_{0.5f, 0.5f, 0.5f, 1.f};
  FogMode fogMode_ = FogMode::ExponentialSquared;
  float fogDensity_ = 0.01f;
  float fogStart_ = 0.f;
  float fogEnd_ = 300.f;
};

}  // namespace gh
