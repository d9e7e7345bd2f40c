// Engine and gearbox of one car, stepped at the physics rate: engine speed from the
// driven wheels through the clutch, torque from the curve and the throttle, automatic
// or manual shifts with a torque gap, and reverse. Pure arithmetic, no scene access.
#pragma once

#include "platform/vehicle/VehicleSpec.h"

namespace gh {

class Drivetrain {
 public:
  struct Input {
    float throttle = 0.f;       // 0..1, already mapped for the direction of travel
    float wheelRpm = 0.f;       // mean of the driven wheels, positive rolling forward
    float groundRpm = 0.f;      // what the wheels would turn at rolling with the road
    float wheelRadius = 0.34f;  // mean driven wheel radius
    float speedKmh = 0.f;       // along the car's heading, unsigned
    float torqueScale = 1.f;    // behaviour preset and boosters
    bool engineRunning = false;
    bool grounded = true;
  };
  struct Output {
    float wheelTorque = 0.f;  // total at the driven wheels, signed for the direction
    float engineBrake = 0.f;  // total brake torque at the driven wheels off the throttle
  };

  Output Step(const VehicleSpec& spec, const Input& in, float dt);

  // --- gears: 0 is first; reverse is a direction, not a gear
  int Gear() const { return gear_; }
  bool Reversing() const { return direction_ < 0; }
  void SetReverse(bool reverse);
  bool Shifting() const { return shiftTimer_ > 0.f; }
  void ShiftUp(const VehicleSpec& spec);
  void ShiftDown();
  void Reset();

  float Rpm() const { return rpm_; }
  // Ratio from engine to wheels in the current gear (direction included in Output).
  float TotalRatio(const VehicleSpec& spec, float wheelRadius) const;
  // Final drive chosen so top gear at the limiter is a little above the maximum speed.
  static float FinalDrive(const VehicleSpec& spec, float wheelRadius);

 private:
  void ShiftTo(int gear, const VehicleSpec& spec);

  float rpm_ = 0.f;
  int gear_ = 0;
  int direction_ = 1;
  float shiftTimer_ = 0.f;
  float settleTimer_ = 0.f;  // no automatic shift until the last one has settled
};

}  // namespace gh
