/*
 * Gives each wheel a particle emitter and drives it from the wheel's ground contact. Build creates
 * the emitters with a rate of zero; Update then works out a rate per wheel from slip and ground
 * type, stores it for Rate and passes it to the emitter. Rates and emitters are matched to wheels
 * by index, so Build has to run again when the wheel list changes.
 */
#include "platform/vehicle/TyreSmoke.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"

#include "platform/render/ParticleSystem.h"

namespace gh {

namespace {
constexpr float kMaxRate = 90.f;  // particles per second from a fully sliding tyre
}

TyreSmoke::TyreSmoke() = default;
TyreSmoke::~TyreSmoke() = default;

void TyreSmoke::Build(Scene& scene, std::span<WheelCollider* const> wheels) {
  rates_.assign(wheels.size(), 0.f);
  // The old emitters' objects are destroyed before the list is cleared, as a second Build would
  // otherwise leave them in the scene.
  for (auto& e : emitters_)
    if (e) scene.Destroy(e->GetObject());
  emitters_.clear();
  for (WheelCollider* w : wheels) {
    Object& o = scene.CreateObject("TyreSmoke", &w->GetObject());
    o.GetTransform().SetRotation(glm::angleAxis(-1.5707964f, glm::vec3(1.f, 0.f, 0.f)));  // +Z up
    auto& smoke = o.AddComponent<ParticleSystem>(ParticleSettings{.startLifetime = 1.6f,
                                                                  .startSpeed = 0.8f,
                                                                  .startSize = 0.5f,
                                                                  .gravityModifier = -0.03f,
                                                                  .drag = 0.5f,
                                                                  .emissionRate = 0.f,
                                                                  .maxParticles = 240,
                                                                  .coneAngle = 50.f,
                                                                  .shapeRadius = 0.2f,
                                                                  .endSize = 5.f,
                                                                  .endAlpha = 0.f});
    emitters_.emplace_back(&smoke);
  }
}

void TyreSmoke::Update(const VehicleSpec& spec, std::span<WheelCollider* const> wheels) {
  rates_.resize(wheels.size(), 0.f);
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelHit hit;
    float rate = 0.f;
    int ground = 0;
    if (spec.smokeEnabled && wheels[i]->GetGroundHit(hit)) {
      ground = hit.collider ? hit.collider->Material().surface : 0;
      // An index outside the spec's list falls back to ground type 0.
      if (ground < 0 || ground >= static_cast<int>(spec.groundTypes.size())) ground = 0;
      const float slip = std::max(std::abs(hit.forwardSlip), std::abs(hit.sidewaysSlip));
      // Rescales slip so that smoke starts from nothing at the threshold: 0.65 gives 0.35 / 0.7 =
      // 0.5, or 45 particles per second before the ground's factor, and a slip of 1 or more gives
      // the full 90.
      const float share = (slip - kSmokeSlip) / (1.f - kSmokeSlip);
      const float groundRate = spec.groundTypes.empty() ? 1.f : spec.groundTypes[ground].smokeRate;
      if (share > 0.f) rate = std::min(share, 1.f) * kMaxRate * groundRate;
    }
    rates_[i] = rate;
    // The rate is already stored, so Rate works for a wheel without an emitter too.
    if (i >= emitters_.size() || !emitters_[i]) continue;
    ParticleSystem& smoke = *emitters_[i];
    smoke.SetEmissionRate(rate);
    if (!spec.groundTypes.empty()) smoke.SetStartColor(spec.groundTypes[ground].smokeColor);
    // Moved only while smoking, because hit holds no contact for an airborne wheel; the 0.05 lifts
    // the emitter off the surface.
    if (rate > 0.f) smoke.GetTransform().SetPosition(hit.point + hit.normal * 0.05f);
  }
}

float TyreSmoke::Rate(int index) const {
  return (index >= 0 && index < static_cast<int>(rates_.size())) ? rates_[index] : 0.f;
}

}  // namespace gh
