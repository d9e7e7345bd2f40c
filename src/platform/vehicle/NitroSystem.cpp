/*
 * Step advances the boost tank, its refill pause and the turbo pressure; TorqueMultiplier then
 * combines them, so it reflects the latest Step.
 */
#include "platform/vehicle/NitroSystem.h"

#include <algorithm>

namespace gh {

void NitroSystem::Step(const VehicleSpec& spec, float boost, float throttle, float rpmShare,
                       bool engineRunning, float dt) {
  boosting_ = spec.useNOS && engineRunning && boost > 0.1f && throttle > 0.05f && tank_ > 0.f;
  if (boosting_) {
    tank_ -= dt / std::max(spec.nosSeconds, 0.1f);
    // Set anew on each boosting step, so the pause counts from the end of the boost.
    refillWait_ = std::max(spec.nosRefillDelay, 0.f);
  } else if (refillWait_ > 0.f) {
    refillWait_ = std::max(0.f, refillWait_ - dt);
  } else {
    tank_ += dt / std::max(spec.nosRefillSeconds, 0.1f);
  }
  tank_ = std::clamp(tank_, 0.f, 1.f);

  // Pressure can reach full from 60% of maximum rpm: full throttle at 30% aims for 0.5.
  const float target = (spec.useTurbo && engineRunning)
                           ? std::clamp(throttle, 0.f, 1.f) * std::clamp(rpmShare / 0.6f, 0.f, 1.f)
                           : 0.f;
  // The cap at 1 makes a long step land on the target instead of overshooting.
  turbo_ += (target - turbo_) * std::min(1.f, dt / std::max(spec.turboSpoolSeconds, 0.05f));
  turbo_ = std::clamp(turbo_, 0.f, 1.f);
}

float NitroSystem::TorqueMultiplier(const VehicleSpec& spec) const {
  float factor = 1.f + std::max(spec.turboTorqueGain, 0.f) * turbo_;
  if (boosting_) factor *= std::max(spec.nosTorqueMultiplier, 1.f);
  return factor;
}

}  // namespace gh
