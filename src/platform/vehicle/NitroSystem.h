// NOS and turbo of one car: a boost tank that empties while boosting and refills after a
// pause, and turbo pressure that builds with throttle and engine speed. Both raise torque.
#pragma once

#include "platform/vehicle/VehicleSpec.h"

namespace gh {

class NitroSystem {
 public:
  // `boost` and `throttle` in 0..1, `rpmShare` of the maximum rpm.
  void Step(const VehicleSpec& spec, float boost, float throttle, float rpmShare,
            bool engineRunning, float dt);

  float Tank() const { return tank_; }  // 0..1
  void Refill() { tank_ = 1.f; }
  bool Boosting() const { return boosting_; }
  float TurboPressure() const { return turbo_; }  // 0..1
  // Torque factor from both, for the step just taken.
  float TorqueMultiplier(const VehicleSpec& spec) const;

 private:
  float tank_ = 1.f;
  float refillWait_ = 0.f;
  float turbo_ = 0.f;
  bool boosting_ = false;
};

}  // namespace gh
