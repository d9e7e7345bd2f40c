// The vehicle controller on every car: reads the driver's controls (keys, gamepad,
// on-screen controls, the automation driver, or inputs injected by code), runs engine,
// gearbox, brakes, steering, driving helpers, NOS and turbo every physics step through
// the car's wheel colliders, and keeps the wheel models, tyre smoke, headlights, horn and
// damage in step. Needs a Rigidbody on its object with WheelColliders below it.
//
// Tuning values (torque, top speed, brakes, helpers, boosters, colours) are the car's own
// and are what VehicleTuningApi saves; the behaviour preset of VehicleControllerSettings
// adjusts how they act without changing them.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CollisionListener.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/NitroSystem.h"
#include "platform/vehicle/VehicleDamage.h"
#include "platform/vehicle/VehicleInputs.h"
#include "platform/vehicle/VehicleSpec.h"

namespace gh {

class Rigidbody;
class TyreSmoke;
class WheelCollider;
struct BehaviourPreset;

class VehicleController final : public Component, public CollisionListener {
  GH_COMPONENT(VehicleController)
 public:
  // The limits the tuning setters keep to.
  static constexpr float kMinEngineTorque = 50.f, kMaxEngineTorque = 50000.f;
  static constexpr float kMinMaxSpeed = 10.f, kMaxMaxSpeed = 400.f;
  static constexpr float kMinBrakeTorque = 0.f, kMaxBrakeTorque = 50000.f;

  explicit VehicleController(VehicleSpec spec = {});
  ~VehicleController() override;
  static void Reflect(TypeBuilder<VehicleController>& t);

  // --- engine
  bool EngineRunning() const { return engineRunning_; }
  bool EngineStarting() const { return startTimer_ > 0.f; }
  void StartEngine();  // runs after the spec's start time
  void KillEngine();
  void SetEngineRunning(bool running);  // at once, no start time
  float EngineRpm() const { return drivetrain_.Rpm(); }

  // --- who drives
  // When false the car ignores every control (a remote car, a car on display).
  bool CanControl() const { return canControl_; }
  void SetCanControl(bool can) { canControl_ = can; }
  // Parked: every control is off and the brakes are held on, so the car comes to a stop
  // and stays (the run is over and its results are showing).
  bool Parked() const { return parked_; }
  void SetParked(bool parked) { parked_ = parked; }
  // When true the player's devices are ignored and the injected inputs drive the car.
  bool ExternallyControlled() const { return external_; }
  void SetExternallyControlled(bool external) { external_ = external; }
  void SetExternalInputs(const VehicleInputs& inputs) { injected_ = inputs.Sanitized(injected_); }
  const VehicleInputs& ExternalInputs() const { return injected_; }
  void SetThrottleInput(float v) { SetExternal(&VehicleInputs::throttle, v); }
  void SetBrakeInput(float v) { SetExternal(&VehicleInputs::brake, v); }
  void SetSteerInput(float v) { SetExternal(&VehicleInputs::steer, v); }
  void SetHandbrakeInput(float v) { SetExternal(&VehicleInputs::handbrake, v); }
  void SetBoostInput(float v) { SetExternal(&VehicleInputs::boost, v); }
  // The driver's controls in the last step (cleaned up, steering smoothed).
  const VehicleInputs& Inputs() const { return inputs_; }
  // The pedal the engine answered to: the throttle, or the brake pedal when reversing.
  float EngineThrottle() const { return engineThrottle_; }

  // --- tuning (clamped; not-a-number is ignored)
  float MaxEngineTorque() const { return spec_.maxEngineTorque; }
  void SetMaxEngineTorque(float torque);
  float MaxSpeed() const { return spec_.maxSpeed; }  // km/h
  void SetMaxSpeed(float kmh);
  float BrakeTorque() const { return spec_.brakeTorque; }
  void SetBrakeTorque(float torque);
  bool SteeringHelper() const { return spec_.steeringHelper; }
  void SetSteeringHelper(bool on) { spec_.steeringHelper = on; }
  float SteerHelperLinearStrength() const { return spec_.steerHelperLinearStrength; }
  float SteerHelperAngularStrength() const { return spec_.steerHelperAngularStrength; }
  void SetSteeringHelperStrengths(float linear, float angular);  // each 0..1
  bool CounterSteering() const { return spec_.counterSteering; }
  void SetCounterSteering(bool on) { spec_.counterSteering = on; }
  bool TractionHelper() const { return spec_.tractionHelper; }
  void SetTractionHelper(bool on) { spec_.tractionHelper = on; }
  bool UseNOS() const { return spec_.useNOS; }
  void SetUseNOS(bool on) { spec_.useNOS = on; }
  bool UseTurbo() const { return spec_.useTurbo; }
  void SetUseTurbo(bool on) { spec_.useTurbo = on; }
  bool UseDamage() const { return spec_.useDamage; }
  void SetUseDamage(bool on) { spec_.useDamage = on; }
  const VehicleSpec& Spec() const { return spec_; }
  // Replaces the whole spec (a car template's set-up); limits are applied.
  void SetSpec(const VehicleSpec& spec);

  // --- state
  float SpeedKmh() const { return speedKmh_; }            // unsigned
  float ForwardSpeed() const { return forwardSpeed_; }    // m/s along the heading, signed
  int CurrentGear() const { return drivetrain_.Gear(); }  // 0 is first gear
  int GearCount() const { return static_cast<int>(spec_.gearRatios.size()); }
  bool Reversing() const { return drivetrain_.Reversing(); }
  bool Shifting() const { return drivetrain_.Shifting(); }
  std::string GearLabel() const;  // "R", "N" (engine off) or "1", "2", ...
  void ShiftUp();
  void ShiftDown();
  float NosTank() const { return nitro_.Tank(); }
  bool Boosting() const { return nitro_.Boosting(); }
  float TurboPressure() const { return nitro_.TurboPressure(); }
  float DriftAngle() const { return driftAngle_; }         // degrees between heading and travel
  float Condition() const { return damage_.Condition(); }  // 1 new .. 0 wrecked
  float DeepestDent() const { return damage_.DeepestDent(); }
  void Repair() { damage_.Repair(); }

  // --- wheels (hierarchy order) and the four named ones (null when absent)
  std::span<WheelCollider* const> AllWheelColliders() const { return wheels_; }
  WheelCollider* FrontLeftWheelCollider() const { return named_[0]; }
  WheelCollider* FrontRightWheelCollider() const { return named_[1]; }
  WheelCollider* RearLeftWheelCollider() const { return named_[2]; }
  WheelCollider* RearRightWheelCollider() const { return named_[3]; }
  // Names the four wheels explicitly (otherwise they are found by position).
  void SetWheelColliders(WheelCollider* frontLeft, WheelCollider* frontRight,
                         WheelCollider* rearLeft, WheelCollider* rearRight);
  Rigidbody* Body() const;

  // --- lights, smoke, horn
  glm::vec4 HeadlightsColor() const { return spec_.headlightColor; }
  void SetHeadlightsColor(const glm::vec4& color);
  bool HeadlightsOn() const { return headlightsOn_; }
  void SetHeadlightsOn(bool on);
  // Tyre smoke colour over ground type `ground` (0: asphalt); unknown types are ignored.
  glm::vec4 SmokeColor(int ground) const;
  void SetSmokeColor(int ground, const glm::vec4& color);
  bool SmokeEnabled() const { return spec_.smokeEnabled; }
  void SetSmokeEnabled(bool on) { spec_.smokeEnabled = on; }
  // Smoke the tyre of wheel `index` puts out now, particles per second.
  float SmokeRate(int index) const;
  void Horn();  // plays the horn source on the car's own object
  int HornCount() const { return hornCount_; }

  // --- events
  Event<int> gearChanged;     // new gear
  Event<float> damaged;       // condition lost by a hit
  Event<bool> engineChanged;  // running or not

  // --- lifecycle
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void SetExternal(float VehicleInputs::*field, float value);
  void RefreshWheels();
  bool IsPlayerVehicle() const;
  VehicleInputs GatherInputs(float dt);
  VehicleInputs DeviceInputs(float dt);
  void UpdateDirection(VehicleInputs& in, float dt);
  void UpdateSteering(const BehaviourPreset& preset, float dt);
  void UpdateDrive(const BehaviourPreset& preset, const VehicleInputs& in, float dt);
  void UpdateGrip(const BehaviourPreset& preset, float handbrake);
  void ApplyHelpers(const BehaviourPreset& preset, float dt);
  void ApplyAero(const BehaviourPreset& preset);
  void PlaceWheelModels();
  void ApplyLights();
  bool IsFront(const WheelCollider& w) const;
  bool IsDriven(const WheelCollider& w) const;

  VehicleSpec spec_;
  Drivetrain drivetrain_;
  NitroSystem nitro_;
  VehicleDamage damage_;
  std::unique_ptr<TyreSmoke> smoke_;

  bool engineRunning_ = false;
  float startTimer_ = 0.f;
  bool canControl_ = true;
  bool parked_ = false;
  bool external_ = false;
  VehicleInputs injected_;
  VehicleInputs inputs_;
  float engineThrottle_ = 0.f;
  float keyboardSteer_ = 0.f;
  float steer_ = 0.f;      // smoothed steering input
  float brakeHold_ = 0.f;  // seconds the brake was held at a standstill
  bool headlightsOn_ = false;
  int hornCount_ = 0;

  std::vector<WheelCollider*> wheels_;
  std::array<WheelCollider*, 4> named_{};
  bool namedByHand_ = false;
  std::vector<std::uint8_t> front_;  // per wheel: on the front axle half
  std::vector<float> baseForward_;   // the wheels' own stiffness, before presets and ground
  std::vector<float> baseSideways_;
  std::vector<glm::quat> modelOffsets_;  // wheel model rotation relative to its wheel
  std::vector<float> tractionCut_;       // traction help: share of torque let through
  float wheelbase_ = 2.6f;
  float frontZ_ = 1.3f, rearZ_ = -1.3f;

  float speedKmh_ = 0.f;
  float forwardSpeed_ = 0.f;
  float driftAngle_ = 0.f;
  int lastGear_ = 0;
  std::size_t simulatedWheels_ = 0;
};

}  // namespace gh
