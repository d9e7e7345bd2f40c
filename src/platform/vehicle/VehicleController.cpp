// VehicleController: engine, tuning, lights, smoke and horn, wheels, inputs and the per-frame
// effects; the fixed step's steering, grip and drive live in VehicleControllerDrive.cpp.
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/BehaviourPreset.h"
#include "platform/vehicle/TyreSmoke.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"

namespace gh {

namespace {

constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;
constexpr float kGamepadDeadZone = 0.12f;

float Clamped(float value, float lo, float hi) {
  return std::clamp(value, lo, hi);
}

float Pressed(bool held) {
  return held ? 1.f : 0.f;
}

}  // namespace

VehicleController::VehicleController(VehicleSpec spec) : smoke_(std::make_unique<TyreSmoke>()) {
  SetSpec(spec);
}

VehicleController::~VehicleController() = default;

void VehicleController::Reflect(TypeBuilder<VehicleController>& t) {
  t.Method("StartEngine", &VehicleController::StartEngine)
      .Method("KillEngine", &VehicleController::KillEngine)
      .Method("Horn", &VehicleController::Horn)
      .Method("ShiftUp", &VehicleController::ShiftUp)
      .Method("ShiftDown", &VehicleController::ShiftDown)
      .Method("Repair", &VehicleController::Repair)
      .Field("SpeedKmh", &VehicleController::SpeedKmh)
      .Field("CurrentGear", &VehicleController::CurrentGear)
      .Field("GearLabel", &VehicleController::GearLabel)
      .Field("EngineRunning", &VehicleController::EngineRunning)
      .Field("EngineRpm", &VehicleController::EngineRpm)
      .Field("MaxEngineTorque", &VehicleController::MaxEngineTorque)
      .Field("MaxSpeed", &VehicleController::MaxSpeed)
      .Field("BrakeTorque", &VehicleController::BrakeTorque)
      .Field("SteerHelperLinearStrength", &VehicleController::SteerHelperLinearStrength)
      .Field("SteerHelperAngularStrength", &VehicleController::SteerHelperAngularStrength)
      .Field("Condition", &VehicleController::Condition)
      .Field("NosTank", &VehicleController::NosTank)
      .Field("CanControl", &VehicleController::CanControl)
      .Field("Parked", &VehicleController::Parked)
      .Field("ExternallyControlled", &VehicleController::ExternallyControlled);
}

// --- engine -------------------------------------------------------------------------------------
void VehicleController::StartEngine() {
  // A repeated call while the timer runs doesn't restart it, so it can't delay the engine.
  if (engineRunning_ || startTimer_ > 0.f) return;
  if (spec_.engineStartSeconds <= 0.f) {
    SetEngineRunning(true);
    return;
  }
  // FixedUpdate counts this down and then sets the engine running. It returns early for a car
  // without a Rigidbody, so the countdown needs a body.
  startTimer_ = spec_.engineStartSeconds;
}

void VehicleController::KillEngine() {
  SetEngineRunning(false);
}

// The timer is cleared before the early return: KillEngine during a start finds engineRunning_
// already false, yet must cancel the pending start. The event is raised on real changes only,
// after the flag is set, so listeners read the new state.
void VehicleController::SetEngineRunning(bool running) {
  startTimer_ = 0.f;
  if (running == engineRunning_) return;
  engineRunning_ = running;
  engineChanged.Raise(running);
}

// --- tuning
// ---------------------------------------------------------------------------------------
void VehicleController::SetMaxEngineTorque(float torque) {
  if (std::isfinite(torque))
    spec_.maxEngineTorque = Clamped(torque, kMinEngineTorque, kMaxEngineTorque);
}

void VehicleController::SetMaxSpeed(float kmh) {
  if (std::isfinite(kmh)) spec_.maxSpeed = Clamped(kmh, kMinMaxSpeed, kMaxMaxSpeed);
}

void VehicleController::SetBrakeTorque(float torque) {
  if (std::isfinite(torque)) spec_.brakeTorque = Clamped(torque, kMinBrakeTorque, kMaxBrakeTorque);
}

void VehicleController::SetSteeringHelperStrengths(float linear, float angular) {
  if (std::isfinite(linear)) spec_.steerHelperLinearStrength = Clamped(linear, 0.f, 1.f);
  if (std::isfinite(angular)) spec_.steerHelperAngularStrength = Clamped(angular, 0.f, 1.f);
}

// Replaces the whole tuning, then makes sure of at least one gear ratio and ground type and of
// finite, limited values for the fields that have setters.
void VehicleController::SetSpec(const VehicleSpec& spec) {
  spec_ = spec;
  if (spec_.gearRatios.empty()) spec_.gearRatios = VehicleSpec{}.gearRatios;
  if (spec_.groundTypes.empty()) spec_.groundTypes = DefaultGroundTypes();
  const VehicleSpec defaults;
  // The setters below ignore a non-finite value and keep the current one, which at this point is
  // the unchecked copy. So the default goes in first, and the setter then only has to clamp.
  spec_.maxEngineTorque =
      std::isfinite(spec.maxEngineTorque) ? spec.maxEngineTorque : defaults.maxEngineTorque;
  spec_.maxSpeed = std::isfinite(spec.maxSpeed) ? spec.maxSpeed : defaults.maxSpeed;
  spec_.brakeTorque = std::isfinite(spec.brakeTorque) ? spec.brakeTorque : defaults.brakeTorque;
  SetMaxEngineTorque(spec_.maxEngineTorque);
  SetMaxSpeed(spec_.maxSpeed);
  SetBrakeTorque(spec_.brakeTorque);
  // The given strengths are saved and the defaults put in place, so the setter overwrites a
  // default only where the given value is finite.
  const float linear = spec_.steerHelperLinearStrength, angular = spec_.steerHelperAngularStrength;
  spec_.steerHelperLinearStrength = defaults.steerHelperLinearStrength;
  spec_.steerHelperAngularStrength = defaults.steerHelperAngularStrength;
  SetSteeringHelperStrengths(linear, angular);
}

// Changes one input and keeps the others, so callers can set throttle and steer separately.
// GatherInputs reads the result only while external_ is set.
void VehicleController::SetExternal(float VehicleInputs::*field, float value) {
  VehicleInputs next = injected_;
  next.*field = value;
  injected_ = next.Sanitized(injected_);
}

// --- state
// ------------------------------------------------------------------------------------------
std::string VehicleController::GearLabel() const {
  // Reverse is tested first, so it shows even with the engine off. Gears count from 0 inside and
  // from 1 on the label: gear 2 reads 3.
  if (Reversing()) return "R";
  if (!engineRunning_) return "N";
  return std::to_string(CurrentGear() + 1);
}

void VehicleController::ShiftUp() {
  drivetrain_.ShiftUp(spec_);
}
void VehicleController::ShiftDown() {
  drivetrain_.ShiftDown();
}

Rigidbody* VehicleController::Body() const {
  return GetComponent<Rigidbody>();
}

void VehicleController::SetWheelColliders(WheelCollider* frontLeft, WheelCollider* frontRight,
                                          WheelCollider* rearLeft, WheelCollider* rearRight) {
  // Same slot order as RefreshWheels uses: front left, front right, rear left, rear right. The
  // flag must be set before the refresh, which would otherwise replace these four with its own
  // choice.
  named_ = {frontLeft, frontRight, rearLeft, rearRight};
  namedByHand_ = true;
  RefreshWheels();
}

// --- lights, smoke, horn
// ------------------------------------------------------------------------------
void VehicleController::SetHeadlightsColor(const glm::vec4& color) {
  if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b) ||
      !std::isfinite(color.a))
    return;
  spec_.headlightColor = glm::clamp(color, glm::vec4(0.f), glm::vec4(1.f));
  ApplyLights();
}

void VehicleController::SetHeadlightsOn(bool on) {
  headlightsOn_ = on;
  ApplyLights();
}

void VehicleController::ApplyLights() {
  // Headlights are the spot lights of the car.
  for (Light* light : GetComponentsInChildren<Light>(true)) {
    if (light->Type() != LightType::Spot) continue;
    light->SetColor(spec_.headlightColor);
    light->SetEnabled(headlightsOn_);
  }
}

glm::vec4 VehicleController::SmokeColor(int ground) const {
  if (ground < 0 || ground >= static_cast<int>(spec_.groundTypes.size())) return glm::vec4(0.f);
  return spec_.groundTypes[static_cast<std::size_t>(ground)].smokeColor;
}

void VehicleController::SetSmokeColor(int ground, const glm::vec4& color) {
  if (ground < 0 || ground >= static_cast<int>(spec_.groundTypes.size())) {
    Log::Warning("VehicleController: no ground type ", ground, " for a smoke colour");
    return;
  }
  if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b) ||
      !std::isfinite(color.a))
    return;
  spec_.groundTypes[static_cast<std::size_t>(ground)].smokeColor =
      glm::clamp(color, glm::vec4(0.f), glm::vec4(1.f));
}

float VehicleController::SmokeRate(int index) const {
  return smoke_->Rate(index);
}

void VehicleController::Horn() {
  // Counted even when the car has no AudioSource to play.
  ++hornCount_;
  if (AudioSource* horn = GetComponent<AudioSource>()) horn->Play();
}

// --- lifecycle
// -------------------------------------------------------------------------------------
void VehicleController::Awake() {}

void VehicleController::OnEnable() {
  GetEngine().Require<VehicleRegistry>().AddVehicle(*this);
}

void VehicleController::OnDisable() {
  if (auto* registry = GetEngine().Find<VehicleRegistry>()) registry->RemoveVehicle(*this);
}

void VehicleController::Start() {
  // Must come first: Build makes one emitter per entry of wheels_, in that order.
  RefreshWheels();
  smoke_->Build(GetScene(), wheels_);
  ApplyLights();
}

// Rebuilds the wheel list and the arrays indexed with it, splits front from rear, measures the
// axles and picks the named four. Runs at Start, after SetWheelColliders and when the body's wheel
// count changes. The per-wheel arrays must keep the length and order of wheels_.
void VehicleController::RefreshWheels() {
  // What was learnt about a wheel the first time it was seen stays: its own grip and the
  // rest pose of its model (later the controller itself steers and spins the model).
  struct Known {
    float forward, sideways;
    glm::quat offset;
  };
  // Filled before wheels_ is replaced. The old pointers are only compared, never followed, so
  // entries of removed wheels need no clean-up.
  std::vector<std::pair<WheelCollider*, Known>> known;
  for (std::size_t i = 0; i < wheels_.size(); ++i)
    known.push_back({wheels_[i], {baseForward_[i], baseSideways_[i], modelOffsets_[i]}});
  wheels_ = GetComponentsInChildren<WheelCollider>(true);
  const std::size_t n = wheels_.size();
  front_.assign(n, 0);
  tractionCut_.assign(n, 1.f);
  baseForward_.assign(n, 1.f);
  baseSideways_.assign(n, 1.f);
  modelOffsets_.assign(n, glm::quat(1.f, 0.f, 0.f, 0.f));
  // The body's own count, because FixedUpdate compares against that. Storing n instead would cause
  // a refresh on every step whenever the two differ.
  if (const Rigidbody* rb = Body()) simulatedWheels_ = rb->Wheels().size();
  if (n == 0) {
    if (!namedByHand_) named_ = {};
    return;
  }
  const Transform& car = GetTransform();
  const glm::quat inverse = glm::inverse(car.Rotation());
  std::vector<glm::vec3> local(n);
  float maxZ = -1e9f, minZ = 1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    local[i] = car.InverseTransformPoint(wheels_[i]->GetTransform().Position());
    maxZ = std::max(maxZ, local[i].z);
    minZ = std::min(minZ, local[i].z);
    const auto seen = std::find_if(known.begin(), known.end(),
                                   [&](const auto& k) { return k.first == wheels_[i]; });
    if (seen != known.end()) {
      baseForward_[i] = seen->second.forward;
      baseSideways_[i] = seen->second.sideways;
      modelOffsets_[i] = seen->second.offset;
      continue;
    }
    baseForward_[i] = wheels_[i]->settings.forwardStiffness;
    baseSideways_[i] = wheels_[i]->settings.sidewaysStiffness;
    // The model's rotation relative to the car; PlaceWheelModels multiplies it back in, so a model
    // mounted the other way round stays so.
    if (Object* model = wheels_[i]->wheelModel.Get())
      modelOffsets_[i] = inverse * model->GetTransform().Rotation();
  }
  // Halfway between the outermost axles, not the car's origin. Axles at z 2, -1 and -2 give a
  // middle of 0, so one front axle, two rear ones averaging -1.5, and a wheelbase of 3.5.
  const float middle = 0.5f * (maxZ + minZ);
  float frontSum = 0.f, rearSum = 0.f;
  int fronts = 0, rears = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A lone wheel lies exactly on the middle and would fail the comparison, so it is declared
    // front.
    const bool isFront = n == 1 || local[i].z > middle;
    front_[i] = isFront ? 1 : 0;
    (isFront ? frontSum : rearSum) += local[i].z;
    (isFront ? fronts : rears) += 1;
  }
  frontZ_ = fronts ? frontSum / fronts : maxZ;
  rearZ_ = rears ? rearSum / rears : minZ;
  // The floor keeps the length positive when all wheels share one axle line.
  wheelbase_ = std::max(frontZ_ - rearZ_, 0.5f);
  if (namedByHand_) return;
  // The named four: on the frontmost and rearmost axles, the outermost on each side.
  named_ = {};
  std::array<float, 4> best{};
  for (std::size_t i = 0; i < n; ++i) {
    // Within 0.3 of the extreme z counts as that axle, and axles between are skipped. A wheel
    // matching both goes to the front.
    const bool onFrontAxle = std::abs(local[i].z - maxZ) < 0.3f;
    const bool onRearAxle = std::abs(local[i].z - minZ) < 0.3f && !onFrontAxle;
    if (!onFrontAxle && !onRearAxle) continue;
    // Slots 0 to 3 run front left, front right, rear left, rear right: a rear wheel at x 0.7 gets
    // 2 + 1 = 3.
    const int slot = (onFrontAxle ? 0 : 2) + (local[i].x < 0.f ? 0 : 1);
    const float outward = std::abs(local[i].x);
    // Of twin wheels at x 0.7 and 0.9 the outer one wins. The test for an empty slot lets a wheel
    // at x 0 in, which 0 > 0 would refuse.
    if (!named_[slot] || outward > best[slot]) {
      named_[slot] = wheels_[i];
      best[slot] = outward;
    }
  }
}

bool VehicleController::IsFront(const WheelCollider& w) const {
  for (std::size_t i = 0; i < wheels_.size(); ++i)
    if (wheels_[i] == &w) return front_[i] != 0;
  return false;
}

bool VehicleController::IsDriven(const WheelCollider& w) const {
  switch (spec_.drive) {
    case DriveType::AllWheel:
      return true;
    case DriveType::FrontWheel:
      return IsFront(w);
    case DriveType::RearWheel:
      // A lone wheel is marked front, so without the size test a rear-drive car with one wheel
      // would have nothing driven.
      return !IsFront(w) || wheels_.size() == 1;
  }
  return true;
}

bool VehicleController::IsPlayerVehicle() const {
  const auto* registry = GetEngine().Find<VehicleRegistry>();
  return registry && registry->PlayerVehicle() == this;
}

void VehicleController::Update() {
  if (!canControl_ || external_ || parked_) return;
  const Input* input = GetEngine().Find<Input>();
  if (!input) return;
  // While no player vehicle is registered, any car that passed the checks above answers the keys.
  const bool mine = IsPlayerVehicle() || !GetEngine().Require<VehicleRegistry>().PlayerVehicle();
  if (!mine) return;
  if (input->GetKeyDown(Key::H) || input->GamepadButtonDown(GamepadButton::LeftShoulder)) Horn();
  if (input->GetKeyDown(Key::L)) SetHeadlightsOn(!headlightsOn_);
}

// --- inputs
// -------------------------------------------------------------------------------------------
VehicleInputs VehicleController::DeviceInputs(float dt) {
  // Merges keyboard, gamepad and touch into one set, so no device has to be selected. It also
  // advances keyboardSteer_ by dt, so call it once per step.
  VehicleInputs in;
  if (const Input* input = GetEngine().Find<Input>()) {
    in.throttle = Pressed(input->GetKey(Key::W) || input->GetKey(Key::Up));
    in.brake = Pressed(input->GetKey(Key::S) || input->GetKey(Key::Down));
    in.handbrake = Pressed(input->GetKey(Key::Space));
    in.boost = Pressed(input->GetKey(Key::LeftShift) || input->GetKey(Key::RightShift) ||
                       input->GetKey(Key::N));
    const float digital = Pressed(input->GetKey(Key::D) || input->GetKey(Key::Right)) -
                          Pressed(input->GetKey(Key::A) || input->GetKey(Key::Left));
    // Keys steer in over a moment and come back to the centre twice as fast.
    const float rate = std::max(spec_.steeringRate, 0.1f) * dt *
                       ((digital == 0.f || digital * keyboardSteer_ < 0.f) ? 2.f : 1.f);
    keyboardSteer_ += Clamped(digital - keyboardSteer_, -rate, rate);
    in.steer = keyboardSteer_;
    if (input->GamepadConnected()) {
      VehicleInputs pad;
      pad.throttle = std::max(input->GamepadAxisValue(GamepadAxis::TriggerRight),
                              Pressed(input->GamepadButtonHeld(GamepadButton::A)));
      pad.brake = std::max(input->GamepadAxisValue(GamepadAxis::TriggerLeft),
                           Pressed(input->GamepadButtonHeld(GamepadButton::B)));
      const float stick = input->GamepadAxisValue(GamepadAxis::LeftX);
      // Cuts without rescaling: 0.10 gives 0, while 0.13 passes as 0.13.
      pad.steer = std::abs(stick) > kGamepadDeadZone ? stick : 0.f;
      pad.handbrake = Pressed(input->GamepadButtonHeld(GamepadButton::X));
      pad.boost = Pressed(input->GamepadButtonHeld(GamepadButton::RightShoulder));
      in = VehicleInputs::Combine(in, pad.Sanitized());
    }
  }
  if (const auto* registry = GetEngine().Find<VehicleRegistry>())
    if (const VehicleMobileButtons* mobile = registry->MobileButtons())
      in = VehicleInputs::Combine(in, mobile->Inputs().Sanitized());
  return in;
}

// Picks one source by priority: parked, no control, code, then script or devices. Values injected
// by code therefore wait unused while the car is parked. Whatever the source, the result is
// sanitized and its steering replaced by steer_.
VehicleInputs VehicleController::GatherInputs(float dt) {
  VehicleInputs raw;
  if (parked_) {
    raw = {.brake = 1.f, .handbrake = 1.f};
  } else if (!canControl_) {
    raw = {};
  } else if (external_) {
    raw = injected_;
    steer_ = raw.steer;  // placed by code: no smoothing
  } else {
    const auto* registry = GetEngine().Find<VehicleRegistry>();
    const bool player =
        !registry || !registry->PlayerVehicle() || registry->PlayerVehicle() == this;
    if (registry && player && registry->ScriptedInputs())
      raw = *registry->ScriptedInputs();
    else
      raw = DeviceInputs(dt);
  }
  raw = raw.Sanitized();
  // The floor of 0.1 keeps steering moving at a rate of 0. With a rate of 4 and a dt of 0.02,
  // steer_ changes by at most 0.08 per step, so centre to full lock takes 13 steps.
  const float rate = std::max(spec_.steeringRate, 0.1f) * dt;
  // The external branch has already set steer_. If such a car is parked or has lost control, that
  // branch is skipped and steer_ keeps its last value.
  if (!external_) steer_ += Clamped(raw.steer - steer_, -rate, rate);
  raw.steer = steer_;
  return raw;
}

// --- the step
// ------------------------------------------------------------------------------------------
void VehicleController::FixedUpdate() {
  // Without a body the whole step is skipped. Otherwise motion and inputs are settled first, then
  // passed through direction, steering, grip, drive, helpers and aero in that order.
  Rigidbody* rb = Body();
  if (!rb) return;
  if (rb->Wheels().size() != simulatedWheels_) RefreshWheels();
  const float dt = GetEngine().GetTime().FixedDeltaTime();
  const BehaviourPreset& preset = GetEngine().Require<VehicleControllerSettings>().Behaviour();

  if (startTimer_ > 0.f) {
    startTimer_ -= dt;
    if (startTimer_ <= 0.f) SetEngineRunning(true);
  }

  // Motion as the last step left it (the body's pose, not an interpolated display pose).
  const glm::vec3 velocity = rb->Velocity();
  const glm::vec3 local = glm::inverse(rb->Rotation()) * velocity;
  forwardSpeed_ = local.z;
  speedKmh_ = glm::length(velocity) * 3.6f;
  // Angle between heading and travel: 3 sideways and 10 forward give about 16.7 degrees. The
  // absolute z makes straight reversing read 0 instead of 180, and up to 2 m/s, where the
  // direction is unsteady, the angle is 0.
  driftAngle_ =
      std::hypot(local.x, local.z) > 2.f ? std::atan2(local.x, std::abs(local.z)) * kDegrees : 0.f;

  VehicleInputs in = GatherInputs(dt);
  // The 0.05 threshold ignores slight trigger noise. A car driven by code is left out, so its
  // engine needs an explicit StartEngine.
  if (!engineRunning_ && startTimer_ <= 0.f && spec_.autoStartEngine && canControl_ && !external_ &&
      (in.throttle > 0.05f || in.brake > 0.05f))
    StartEngine();
  // Stored before UpdateDirection, while engineThrottle_ is read after it, so whatever that call
  // changes in the inputs reaches the throttle but not inputs_.
  inputs_ = in;
  UpdateDirection(in, dt);
  engineThrottle_ = in.throttle;
  UpdateSteering(preset, dt);
  UpdateGrip(preset, in.handbrake);
  UpdateDrive(preset, in, dt);
  ApplyHelpers(preset, dt);
  ApplyAero(preset);
  // Compared once per step, so automatic and manual shifts share this event, and two shifts
  // between steps raise it once.
  if (CurrentGear() != lastGear_) {
    lastGear_ = CurrentGear();
    gearChanged.Raise(lastGear_);
  }
}

// --- per frame: wheel models and effects
// -----------------------------------------------------------------
void VehicleController::LateUpdate() {
  PlaceWheelModels();
  smoke_->Update(spec_, wheels_);
}

void VehicleController::PlaceWheelModels() {
  const Rigidbody* rb = Body();
  if (!rb) return;
  // Wheel poses come from the last step; the car may be shown between steps, so each
  // wheel is placed relative to where the car is shown.
  const glm::quat bodyRotation = rb->Rotation();
  const glm::quat toBody = glm::inverse(bodyRotation);
  const glm::vec3 bodyPosition = rb->Position();
  const Transform& car = GetTransform();
  const glm::vec3 carPosition = car.Position();
  const glm::quat carRotation = car.Rotation();
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    Object* model = wheels_[i]->wheelModel.Get();
    if (!model) continue;
    glm::vec3 position;
    glm::quat rotation;
    wheels_[i]->GetWorldPose(position, rotation);
    Transform& mt = model->GetTransform();
    // Into the body's frame by the step's pose, out again by the displayed one. Unrotated, with
    // the body at z 10, the wheel at 11.4 and the car shown at 9.8, the model lands at 11.2.
    mt.SetPosition(carPosition + carRotation * (toBody * (position - bodyPosition)));
    // Applied right to left: the mounting rotation, the wheel's pose relative to the body, then
    // the displayed car's rotation.
    mt.SetRotation(carRotation * (toBody * rotation) * modelOffsets_[i]);
  }
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
  if (!spec_.useDamage) return;
  const Rigidbody* rb = Body();
  std::vector<Object*> keep;
  for (WheelCollider* w : wheels_) {
    keep.push_back(&w->GetObject());
    if (Object* model = w->wheelModel.Get()) keep.push_back(model);
  }
  // A mass of 1000 stands in when there is no body. Listeners hear only of hits that cost
  // something.
  const float lost = damage_.Hit(spec_, GetObject(), rb ? rb->Mass() : 1000.f, collision, keep);
  if (lost > 0.f) damaged.Raise(lost);
}

}  // namespace gh
