#include "platform/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gh {

namespace {

constexpr float kRpmPerRadPerSecond = 60.f / (2.f * std::numbers::pi_v<float>);
constexpr float kTopGearHeadroom = 1.12f;  // limiter speed in top gear over the maximum speed
constexpr float kLaunchRpmShare = 0.5f;    // the clutch slips up to here at full throttle
constexpr float kRpmResponse = 12.f;       // 1/s: how fast the engine follows its target
constexpr float kSettleSeconds = 0.5f;     // between automatic shifts

int GearCount(const VehicleSpec& spec) {
  return std::max(1, static_cast<int>(spec.gearRatios.size()));
}

float GearRatio(const VehicleSpec& spec, int gear) {
  if (spec.gearRatios.empty()) return 1.f;
  return std::max(
      spec.gearRatios[static_cast<std::size_t>(std::clamp(gear, 0, GearCount(spec) - 1))], 0.05f);
}

}  // namespace

float Drivetrain::FinalDrive(const VehicleSpec& spec, float wheelRadius) {
  const float top = GearRatio(spec, GearCount(spec) - 1);
  const float wheelOmega =
      (std::max(spec.maxSpeed, 1.f) * kTopGearHeadroom / 3.6f) / std::max(wheelRadius, 0.05f);
  const float engineOmega = std::max(spec.maxEngineRpm, 1000.f) / kRpmPerRadPerSecond;
  return engineOmega / (wheelOmega * top);
}

float Drivetrain::TotalRatio(const VehicleSpec& spec, float wheelRadius) const {
  const float gearbox =
      direction_ < 0 ? std::max(spec.reverseRatio, 0.05f) : GearRatio(spec, gear_);
  return gearbox * FinalDrive(spec, wheelRadius);
}

void Drivetrain::SetReverse(bool reverse) {
  direction_ = reverse ? -1 : 1;
  gear_ = 0;
  shiftTimer_ = 0.f;
  settleTimer_ = 0.f;
}

void Drivetrain::ShiftTo(int gear, const VehicleSpec& spec) {
  gear = std::clamp(gear, 0, GearCount(spec) - 1);
  if (gear == gear_) return;
  gear_ = gear;
  shiftTimer_ = std::max(spec.shiftSeconds, 0.f);
  settleTimer_ = shiftTimer_ + kSettleSeconds;
}

void Drivetrain::ShiftUp(const VehicleSpec& spec) {
  if (direction_ < 0) return;
  ShiftTo(gear_ + 1, spec);
}

void Drivetrain::ShiftDown() {
  if (gear_ == 0) return;
  gear_ -= 1;
  shiftTimer_ = 0.f;
  settleTimer_ = kSettleSeconds;
}

void Drivetrain::Reset() {
  rpm_ = 0.f;
  gear_ = 0;
  direction_ = 1;
  shiftTimer_ = 0.f;
  settleTimer_ = 0.f;
}

Drivetrain::Output Drivetrain::Step(const VehicleSpec& spec, const Input& in, float dt) {
  Output out;
  const float maxRpm = std::max(spec.maxEngineRpm, 1000.f);
  const float idle = std::clamp(spec.minEngineRpm, 0.f, maxRpm * 0.5f);
  const float throttle = std::clamp(in.throttle, 0.f, 1.f);
  if (shiftTimer_ > 0.f) shiftTimer_ = std::max(0.f, shiftTimer_ - dt);
  if (settleTimer_ > 0.f) settleTimer_ = std::max(0.f, settleTimer_ - dt);

  // Automatic shifting by road speed (a spinning wheel is no reason to shift): up near
  // the limiter under throttle, down when the lower gear fits again.
  if (spec.automaticGearbox && in.engineRunning && settleTimer_ <= 0.f && direction_ > 0 &&
      in.grounded) {
    const float roadRpm = std::abs(in.groundRpm) * TotalRatio(spec, in.wheelRadius);
    const float up = spec.shiftUpRpm * maxRpm;
    if (gear_ < GearCount(spec) - 1 && roadRpm > up && throttle > 0.1f) {
      ShiftTo(gear_ + 1, spec);
    } else if (gear_ > 0) {
      const float lower = roadRpm * GearRatio(spec, gear_ - 1) / GearRatio(spec, gear_);
      if (roadRpm < spec.shiftDownRpm * maxRpm && lower < up * 0.92f) ShiftTo(gear_ - 1, spec);
    }
  }

  // The rpm the wheels would turn the engine at through the current gear.
  const float ratio = TotalRatio(spec, in.wheelRadius);
  const float driveRpm = std::abs(in.wheelRpm) * ratio;

  float target = 0.f;
  if (in.engineRunning) {
    // Below the launch rpm the clutch slips, so the engine revs with the throttle.
    const float clutch = idle + throttle * (kLaunchRpmShare * maxRpm - idle);
    target = Shifting() ? std::max(idle, driveRpm) : std::max(driveRpm, clutch);
  }
  rpm_ += (target - rpm_) * std::min(1.f, dt * kRpmResponse);
  rpm_ = std::clamp(rpm_, 0.f, maxRpm * 1.02f);
  if (!in.engineRunning && rpm_ < 1.f) rpm_ = 0.f;
  if (!in.engineRunning || Shifting()) return out;

  float torque = std::max(spec.maxEngineTorque, 0.f) * spec.torqueCurve.Evaluate(rpm_ / maxRpm) *
                 throttle * std::max(in.torqueScale, 0.f);
  if (rpm_ >= maxRpm) torque = 0.f;  // limiter
  // The governor eases off over the last 2 km/h below the maximum speed.
  torque *= std::clamp((spec.maxSpeed - in.speedKmh) / 2.f, 0.f, 1.f);
  out.wheelTorque = torque * ratio * static_cast<float>(direction_);
  if (throttle < 0.05f && driveRpm > idle)
    out.engineBrake = std::max(spec.engineBrakeTorque, 0.f) * ratio * std::min(rpm_ / maxRpm, 1.f);
  return out;
}

}  // namespace gh
