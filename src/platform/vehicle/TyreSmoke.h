// The tyre smoke of one car: an emitter at each wheel's contact patch whose rate follows
// the tyre's slip and whose colour follows the ground type under it.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/vehicle/VehicleSpec.h"

namespace gh {

class ParticleSystem;
class Scene;
class WheelCollider;

class TyreSmoke {
 public:
  TyreSmoke();
  ~TyreSmoke();

  // One emitter per wheel, under the wheel's object (without a renderer: rates only).
  void Build(Scene& scene, std::span<WheelCollider* const> wheels);
  void Update(const VehicleSpec& spec, std::span<WheelCollider* const> wheels);
  float Rate(int index) const;  // particles per second
  // Tyre slip above which a tyre smokes.
  static constexpr float kSmokeSlip = 0.3f;

 private:
  std::vector<float> rates_;
  std::vector<Ref<ParticleSystem>> emitters_;
};

}  // namespace gh
