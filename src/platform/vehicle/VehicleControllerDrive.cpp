// VehicleController's fixed step: the direction, the steering lock, the tyres' grip on each
// ground, the drive and brakes with the traction help and ABS, the handling helpers and aero.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/BehaviourPreset.h"
#include "platform/vehicle/VehicleController.h"

namespace gh {

namespace {

constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;
constexpr float kRearBrakeShare = 0.7f;  // rear brakes against the front ones
constexpr float kTractionSlip = 0.15f;   // forward slip the traction helper lets through
// Pulling away, the tyres get help whatever the helpers say: without it a loose rear (the
// drift behaviour) only spins in place under a cloud of smoke.
constexpr float kLaunchKmh = 35.f;
constexpr float kLaunchStrength = 0.8f;
constexpr float kAbsSlip = -0.25f;       // forward slip at which the ABS eases a brake
constexpr float kHelperRate = 8.f;       // 1/s at strength 1
constexpr float kReverseHoldSeconds = 0.25f;
constexpr float kGravity = 9.81f;
constexpr float kUsefulGrip = 1.15f;   // lateral g the steering limits and helpers plan for
constexpr float kTyreSlipAngle = 5.f;  // degrees of lock beyond the path the tyres can use

// The yaw rate the front wheels ask for, no more than the tyres can hold at this speed.
float TargetYawRate(float forwardSpeed, float steerRadians, float wheelbase) {
  const float kinematic = forwardSpeed * std::tan(steerRadians) / wheelbase;
  const float grip = kUsefulGrip * kGravity / std::max(std::abs(forwardSpeed), 3.f);
  return std::clamp(kinematic, -grip, grip);
}

float Clamped(float value, float lo, float hi) {
  return std::clamp(value, lo, hi);
}

bool Effective(const std::optional<bool>& presetSays, bool carSays) {
  return presetSays.value_or(carSays);
}

}  // namespace

void VehicleController::UpdateDirection(VehicleInputs& in, float dt) {
  if (parked_) {  // brakes on, in a forward gear: it stops where it is
    if (drivetrain_.Reversing()) drivetrain_.SetReverse(false);
    brakeHold_ = 0.f;
    return;
  }
  if (drivetrain_.Reversing()) {
    if (in.throttle > 0.1f && forwardSpeed_ > -1.5f) drivetrain_.SetReverse(false);
  } else {
    const bool holding = in.brake > 0.1f && in.throttle < 0.1f && forwardSpeed_ < 0.5f;
    brakeHold_ = holding ? brakeHold_ + dt : 0.f;
    if (brakeHold_ > kReverseHoldSeconds && engineRunning_) {
      drivetrain_.SetReverse(true);
      brakeHold_ = 0.f;
    }
  }
  // Backwards, the pedals swap: brake drives, throttle brakes.
  if (drivetrain_.Reversing()) std::swap(in.throttle, in.brake);
}

void VehicleController::UpdateSteering(const BehaviourPreset& preset, float) {
  const float share =
      Clamped(speedKmh_ / std::max(spec_.highSpeedSteerAngleAtSpeed, 1.f), 0.f, 1.f);
  float lock = spec_.maxSteerAngle + (spec_.highSpeedSteerAngle - spec_.maxSteerAngle) * share;
  // Past the lock the tyres can use at this speed, more steering only scrubs: hold it there.
  const float speed = std::abs(forwardSpeed_);
  if (speed > 1.f) {
    const float path = std::atan(wheelbase_ * kUsefulGrip * kGravity / (speed * speed)) * kDegrees;
    lock = std::min(lock, path + kTyreSlipAngle);
  }
  lock *= preset.steerAngleScale;
  float angle = inputs_.steer * lock;
  if (Effective(preset.counterSteering, spec_.counterSteering) && forwardSpeed_ > 3.f) {
    const float factor = preset.counterSteeringFactor > 0.f ? preset.counterSteeringFactor
                                                            : spec_.counterSteeringFactor;
    angle += factor * driftAngle_;
  }
  const float maxAngle = spec_.maxSteerAngle * preset.steerAngleScale;
  angle = Clamped(angle, -maxAngle, maxAngle);
  for (std::size_t i = 0; i < wheels_.size(); ++i)
    wheels_[i]->SetSteerAngle(front_[i] ? angle : 0.f);
}

void VehicleController::UpdateGrip(const BehaviourPreset& preset, float handbrake) {
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider& w = *wheels_[i];
    float ground = 1.f;
    WheelHit hit;
    if (w.GetGroundHit(hit) && hit.collider) {
      const int surface = hit.collider->Material().surface;
      if (surface >= 0 && surface < static_cast<int>(spec_.groundTypes.size()))
        ground = spec_.groundTypes[static_cast<std::size_t>(surface)].grip;
    }
    const bool isFront = front_[i] != 0;
    float side = baseSideways_[i] * (isFront ? preset.frontSideGrip : preset.rearSideGrip) * ground;
    if (!isFront) side *= 1.f + (preset.handbrakeRearGrip - 1.f) * handbrake;
    w.settings.forwardStiffness = baseForward_[i] * preset.forwardGrip * ground;
    w.settings.sidewaysStiffness = side;
    w.settings.slideFactor = preset.slideFactor;
  }
}

void VehicleController::UpdateDrive(const BehaviourPreset& preset, const VehicleInputs& in,
                                    float dt) {
  float rpmSum = 0.f, radiusSum = 0.f;
  int driven = 0;
  bool grounded = false;
  for (WheelCollider* w : wheels_) {
    grounded = grounded || w->IsGrounded();
    if (!IsDriven(*w)) continue;
    rpmSum += w->Rpm();
    radiusSum += w->settings.radius;
    ++driven;
  }
  const bool running = engineRunning_ && startTimer_ <= 0.f;
  nitro_.Step(spec_, in.boost, in.throttle, drivetrain_.Rpm() / std::max(spec_.maxEngineRpm, 1.f),
              running, dt);
  Drivetrain::Input di;
  di.throttle = in.throttle;
  di.wheelRpm = driven ? rpmSum / driven : 0.f;
  di.wheelRadius = driven ? radiusSum / driven : 0.34f;
  di.groundRpm = forwardSpeed_ / di.wheelRadius * 60.f / (2.f * std::numbers::pi_v<float>);
  di.speedKmh = std::abs(forwardSpeed_) * 3.6f;
  di.torqueScale = preset.torqueScale * nitro_.TorqueMultiplier(spec_);
  di.engineRunning = running;
  di.grounded = grounded;
  const Drivetrain::Output out = drivetrain_.Step(spec_, di, dt);

  const bool traction = Effective(preset.tractionHelper, spec_.tractionHelper);
  const bool abs = Effective(preset.abs, spec_.abs);
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider& w = *wheels_[i];
    const bool isFront = front_[i] != 0;
    WheelHit hit;
    const bool onGround = w.GetGroundHit(hit);
    float torque = 0.f, brake = 0.f;
    if (IsDriven(w) && driven > 0) {
      torque = out.wheelTorque / static_cast<float>(driven);
      // Traction help: back off quickly while the tyre spins, come back gently.
      const float spin = onGround ? hit.forwardSlip * (torque >= 0.f ? 1.f : -1.f) : 0.f;
      float& cut = tractionCut_[i];
      const bool launching = std::abs(forwardSpeed_) * 3.6f < kLaunchKmh;
      const bool helped = traction || launching;
      const float strength = traction ? spec_.tractionHelperStrength
                                      : kLaunchStrength;
      if (helped && spin > kTractionSlip) {
        const float wanted = Clamped(1.f - strength * (spin - kTractionSlip) * 2.f, 0.15f, 1.f);
        cut = std::min(cut, 0.5f * (cut + wanted));
      } else {
        cut = std::min(1.f, cut + 2.f * dt);
      }
      if (helped) torque *= cut;
      brake += out.engineBrake / static_cast<float>(driven);
    }
    float pedal = in.brake * spec_.brakeTorque * (isFront ? 1.f : kRearBrakeShare);
    if (abs && onGround && hit.forwardSlip < kAbsSlip && std::abs(forwardSpeed_) > 3.f)
      pedal *= 0.4f;
    brake += pedal;
    if (!isFront) brake += in.handbrake * spec_.handbrakeTorque;
    w.SetMotorTorque(torque);
    w.SetBrakeTorque(brake);
  }
}

void VehicleController::ApplyHelpers(const BehaviourPreset& preset, float dt) {
  Rigidbody& rb = *Body();
  int grounded = 0;
  for (const WheelCollider* w : wheels_) grounded += w->IsGrounded() ? 1 : 0;
  if (grounded < 2) return;
  const glm::quat rotation = rb.Rotation();
  const glm::vec3 up = rotation * glm::vec3(0.f, 1.f, 0.f);
  const glm::vec3 forward = rotation * glm::vec3(0.f, 0.f, 1.f);
  glm::vec3 velocity = rb.Velocity();
  glm::vec3 angular = rb.AngularVelocity();
  const float yawRate = glm::dot(angular, up);
  float steerRadians = 0.f;
  for (std::size_t i = 0; i < wheels_.size(); ++i)
    if (front_[i]) steerRadians = wheels_[i]->SteerAngle() / kDegrees;
  const float targetYaw = TargetYawRate(forwardSpeed_, steerRadians, wheelbase_);

  if (Effective(preset.steeringHelper, spec_.steeringHelper)) {
    const float linear =
        std::min(1.f, std::max(spec_.steerHelperLinearStrength * preset.steerHelperScale,
                               preset.steerHelperFloor));
    const float angularStrength =
        std::min(1.f, std::max(spec_.steerHelperAngularStrength * preset.steerHelperScale,
                               preset.steerHelperFloor));
    const glm::vec3 along = velocity - up * glm::dot(velocity, up);
    const float speed = glm::length(along);
    if (speed > 1.f && linear > 0.f) {
      // Turn the velocity part of the way towards the heading (or straight back when reversing).
      glm::vec3 heading = forward - up * glm::dot(forward, up);
      if (glm::dot(heading, heading) > 1e-6f) {
        heading = glm::normalize(heading) * (glm::dot(along, heading) >= 0.f ? 1.f : -1.f);
        const float k = Clamped(linear * dt * kHelperRate, 0.f, 1.f);
        const glm::vec3 turned = glm::normalize(glm::mix(along / speed, heading, k)) * speed;
        velocity += turned - along;
      }
    }
    if (angularStrength > 0.f && speed > 1.f)
      angular +=
          up * ((targetYaw - yawRate) * Clamped(angularStrength * dt * kHelperRate, 0.f, 1.f));
  }
  if (Effective(preset.tractionHelper, spec_.tractionHelper)) {
    // Catch a spin: damp yaw beyond what the steering asks for.
    const float excess = glm::dot(angular, up) - targetYaw;
    if (std::abs(excess) > 0.35f)
      angular -= up * (excess * Clamped(spec_.tractionHelperStrength * dt * 2.f, 0.f, 1.f));
  }
  rb.SetVelocity(velocity);
  rb.SetAngularVelocity(angular);
}

void VehicleController::ApplyAero(const BehaviourPreset& preset) {
  Rigidbody& rb = *Body();
  const glm::vec3 velocity = rb.Velocity();
  const float speed = glm::length(velocity);
  if (speed < 0.01f) return;
  rb.AddForce(-velocity * speed * std::max(spec_.dragCoefficient, 0.f));
  const float down =
      std::max(spec_.downforce, 0.f) * preset.downforceScale * forwardSpeed_ * forwardSpeed_;
  rb.AddForce(-(rb.Rotation() * glm::vec3(0.f, 1.f, 0.f)) * down);
}

}  // namespace gh
