// The driver's controls of one car for a step: pedals, steering, handbrake and boost.
// Every source (keys, gamepad, on-screen controls, the automation driver, a script)
// produces one of these; values outside their ranges or not numbers are cleaned up.
#pragma once

#include <algorithm>
#include <cmath>

namespace gh {

struct VehicleInputs {
  float throttle = 0.f;   // 0..1
  float brake = 0.f;      // 0..1 (also drives backwards once stopped)
  float steer = 0.f;      // -1 (left) .. 1 (right)
  float handbrake = 0.f;  // 0..1
  float boost = 0.f;      // 0..1, NOS

  // A copy with every value in range; a value that is not a number becomes `fallback`'s.
  VehicleInputs Sanitized() const { return Sanitized(VehicleInputs{}); }
  VehicleInputs Sanitized(const VehicleInputs& fallback) const {
    const auto clean = [](float v, float old, float lo, float hi) {
      return std::isfinite(v) ? std::clamp(v, lo, hi) : old;
    };
    return {clean(throttle, fallback.throttle, 0.f, 1.f), clean(brake, fallback.brake, 0.f, 1.f),
            clean(steer, fallback.steer, -1.f, 1.f), clean(handbrake, fallback.handbrake, 0.f, 1.f),
            clean(boost, fallback.boost, 0.f, 1.f)};
  }
  // The stronger of two sources, control by control (steering: the larger deflection).
  static VehicleInputs Combine(const VehicleInputs& a, const VehicleInputs& b) {
    return {std::max(a.throttle, b.throttle), std::max(a.brake, b.brake),
            std::abs(a.steer) >= std::abs(b.steer) ? a.steer : b.steer,
            std::max(a.handbrake, b.handbrake), std::max(a.boost, b.boost)};
  }
  bool operator==(const VehicleInputs&) const = default;
};

}  // namespace gh
