/*
 * Shakes the camera by adding a noise offset in LateUpdate and removing it at the next BeginFrame,
 * so code running in between works with the unshaken pose. ShakeOnce queues shakes, and their
 * offsets add up until each one's fades have run out.
 */
#include "platform/vehicle/CameraShakeService.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/noise.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

namespace {
constexpr float kNoiseSpeed = 6.f;  // noise cells per second at roughness 1
}

CameraShakeService::CameraShakeService(Engine& engine, CameraShakeSettings settings)
    : engine_(engine), settings_(settings) {}

void CameraShakeService::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
  // A NaN or infinity let in here would spread through the summed noise into the camera's
  // transform.
  if (!std::isfinite(magnitude) || !std::isfinite(roughness) || !std::isfinite(fadeIn) ||
      !std::isfinite(fadeOut) || magnitude <= 0.f || roughness < 0.f || fadeIn < 0.f ||
      fadeOut < 0.f)
    return;
  // Each shake starts at its own place in the noise, so two never move in step.
  shakes_.push_back(
      {magnitude, roughness, fadeIn, fadeOut, 0.f, 37.1f * static_cast<float>(++started_)});
}

// An explicitly set target wins over the active player camera. The result is null when neither
// exists.
Object* CameraShakeService::Target() const {
  if (Object* set = target_.Get()) return set;
  const auto* registry = engine_.Find<VehicleRegistry>();
  if (!registry) return nullptr;
  VehicleCamera* camera = registry->ActivePlayerCamera();
  return camera ? &camera->GetObject() : nullptr;
}

void CameraShakeService::BeginFrame() {
  // Take last frame's offset off, if the camera still carries it.
  if (Object* o = applied_.Get()) {
    Transform& t = o->GetTransform();
    t.SetLocalPosition(t.LocalPosition() - position_);
    // The rotation was multiplied on the right, so its inverse must be applied on the right to
    // cancel it.
    t.SetLocalRotation(t.LocalRotation() * glm::inverse(appliedRotation_));
  }
  applied_.Reset();
  position_ = rotation_ = glm::vec3(0.f);
  appliedRotation_ = glm::quat(1.f, 0.f, 0.f, 0.f);
}

void CameraShakeService::LateUpdate(float) {
  // Unscaled time keeps shakes running at normal speed when game time is slowed or paused.
  const float dt = engine_.GetTime().UnscaledDeltaTime();
  glm::vec3 noise(0.f);
  for (Shake& s : shakes_) {
    s.age += dt;
    // Strength rises over fadeIn, then falls over fadeOut. With 0.5 and 2 seconds, it is 0.5 at
    // age 0.25, 1 at 0.5 and 0.5 again at 1.5.
    float envelope;
    if (s.age < s.fadeIn)
      envelope = s.fadeIn > 0.f ? s.age / s.fadeIn : 1.f;
    else
      envelope = s.fadeOut > 0.f ? 1.f - (s.age - s.fadeIn) / s.fadeOut : 0.f;
    envelope = std::clamp(envelope, 0.f, 1.f);
    // Roughness 2 moves through 12 noise cells per second; roughness 0 stays at one point, leaving
    // only the envelope to change the offset.
    s.tick += dt * s.roughness * kNoiseSpeed;
    const glm::vec3 n(glm::perlin(glm::vec2(s.tick, 0.f)), glm::perlin(glm::vec2(0.f, s.tick)),
                      glm::perlin(glm::vec2(s.tick, s.tick)));
    noise += n * s.magnitude * envelope;
  }
  std::erase_if(shakes_, [](const Shake& s) { return s.age >= s.fadeIn + s.fadeOut; });
  Object* target = Target();
  // Shakes have already aged by this point, so they run out even while there is no camera to move.
  if (!target || noise == glm::vec3(0.f)) return;
  position_ = noise * settings_.positionInfluence;
  rotation_ = noise * settings_.rotationInfluence;
  // The summed noise is scaled to degrees, while glm builds the quaternion from radians. The
  // result is kept so BeginFrame can undo exactly this rotation.
  appliedRotation_ = glm::quat(glm::radians(rotation_));
  Transform& t = target->GetTransform();
  t.SetLocalPosition(t.LocalPosition() + position_);
  t.SetLocalRotation(t.LocalRotation() * appliedRotation_);
  applied_.Reset(target);
}

}  // namespace gh
