#include "platform/vehicle/CameraShakeService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

namespace {
constexpr float kNoiseSpeed = 6.f;       // noise cells per second at roughness 1
constexpr std::uint32_t kStarts = 4096;  // shakes' starting places in the noise, then again

// Smooth gradient noise along a line, within about -1..1, one line per axis: a gradient at
// each whole number, eased between. A shake starts a new shake every frame at times, so
// this is cheap; and it keeps its places small, where a float still has fine steps.
float LineNoise(float x, std::uint32_t axis) {
  const float cell = std::floor(x);
  const float f = x - cell;
  const auto gradient = [axis](std::int64_t n) {
    std::uint32_t h = static_cast<std::uint32_t>(n) * 0x9E3779B1u ^ (axis + 1u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.f;
  };
  const auto i = static_cast<std::int64_t>(cell);
  const float a = gradient(i) * f, b = gradient(i + 1) * (f - 1.f);
  const float ease = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
  return 2.f * (a + (b - a) * ease);
}
}  // namespace

CameraShakeService::CameraShakeService(Engine& engine, CameraShakeSettings settings)
    : engine_(engine), settings_(settings) {}

void CameraShakeService::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
  if (!std::isfinite(magnitude) || !std::isfinite(roughness) || !std::isfinite(fadeIn) ||
      !std::isfinite(fadeOut) || magnitude <= 0.f || roughness < 0.f || fadeIn < 0.f ||
      fadeOut < 0.f)
    return;
  // Each shake starts at its own place in the noise, so two never move in step.
  ++started_;
  shakes_.push_back({magnitude, roughness, fadeIn, fadeOut, 0.f,
                     37.1f * static_cast<float>(static_cast<std::uint32_t>(started_) % kStarts)});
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
  const float dt = engine_.GetTime().UnscaledDeltaTime();
  glm::vec3 noise(0.f);
  for (Shake& s : shakes_) {
    s.age += dt;
    float envelope;
    if (s.age < s.fadeIn)
      envelope = s.fadeIn > 0.f ? s.age / s.fadeIn : 1.f;
    else
      envelope = s.fadeOut > 0.f ? 1.f - (s.age - s.fadeIn) / s.fadeOut : 0.f;
    envelope = std::clamp(envelope, 0.f, 1.f);
    s.tick += dt * s.roughness * kNoiseSpeed;
    const glm::vec3 n(LineNoise(s.tick, 0), LineNoise(s.tick, 1), LineNoise(s.tick, 2));
    noise += n * s.magnitude * envelope;
  }
  std::erase_if(shakes_, [](const Shake& s) { return s.age >= s.fadeIn + s.fadeOut; });
  Object* target = Target();
  if (!target || noise == glm::vec3(0.f)) return;
  position_ = noise * settings_.positionInfluence;
  rotation_ = noise * settings_.rotationInfluence;
  appliedRotation_ = glm::quat(glm::radians(rotation_));
  Transform& t = target->GetTransform();
  t.SetLocalPosition(t.LocalPosition() + position_);
  t.SetLocalRotation(t.LocalRotation() * appliedRotation_);
  applied_.Reset(target);
}

}  // namespace gh
