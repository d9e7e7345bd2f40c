/*
 * Answers a car's vehicle questions from its VehicleController, which each per-car call looks up
 * afresh, so no pointer is kept between calls. Commands to a car without a controller are dropped,
 * while the two wheel queries hand over to the physics base class. WheelColliders and PositionOf
 * take that fallback under the same condition, so the list of wheels and their names come from one
 * source. The camera and mixer queries take no car and ask engine-wide objects instead.
 */
#include "customisation/ControllerVehicleLink.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleTuningApi.h"

namespace gh {

// Null for a car without a controller, so callers test the result before using it.
VehicleController* ControllerVehicleLink::ControllerOf(const Object& car) {
  return car.GetComponent<VehicleController>();
}

void ControllerVehicleLink::SetSteeringHelper(Object& car, float strength) {
  if (VehicleController* c = ControllerOf(car)) c->SetSteeringHelperStrengths(strength, strength);
}

void ControllerVehicleLink::DisableDamage(Object& car) {
  if (VehicleController* c = ControllerOf(car)) c->SetUseDamage(false);
}

std::optional<int> ControllerVehicleLink::CurrentGear(const Object& car) const {
  // The empty optional keeps "no controller" apart from a real gear number such as 0.
  if (const VehicleController* c = ControllerOf(car)) return c->CurrentGear();
  return std::nullopt;
}

std::vector<WheelCollider*> ControllerVehicleLink::WheelColliders(Object& car) const {
  const VehicleController* c = ControllerOf(car);
  if (!c) return PhysicsVehicleLink::WheelColliders(car);
  const auto wheels = c->AllWheelColliders();
  // Before the controller has looked for its wheels, they are the physics ones in order.
  if (wheels.empty()) return PhysicsVehicleLink::WheelColliders(car);
  return {wheels.begin(), wheels.end()};
}

WheelPosition ControllerVehicleLink::PositionOf(Object& car, const WheelCollider& wheel) const {
  const VehicleController* c = ControllerOf(car);
  // The same test as in WheelColliders: while the controller's list is empty, its four wheel
  // pointers are not consulted.
  if (!c || c->AllWheelColliders().empty()) return PhysicsVehicleLink::PositionOf(car, wheel);
  // Wheels are matched by address; a collider of a further axle equals none of the four and
  // becomes Other.
  if (&wheel == c->FrontLeftWheelCollider()) return WheelPosition::FrontLeft;
  if (&wheel == c->FrontRightWheelCollider()) return WheelPosition::FrontRight;
  if (&wheel == c->RearLeftWheelCollider()) return WheelPosition::RearLeft;
  if (&wheel == c->RearRightWheelCollider()) return WheelPosition::RearRight;
  return WheelPosition::Other;
}

void ControllerVehicleLink::LoadStats(Object& car) {
  // This car's own values, also when several cars of a room carry the "Player" tag.
  if (VehicleController* c = ControllerOf(car)) VehicleTuningApi::LoadStats(*c);
}

void ControllerVehicleLink::SetSmokeColor(Object& car, int groundType, glm::vec4 colour) {
  if (VehicleController* c = ControllerOf(car))
    VehicleTuningApi::SetSmokeColor(*c, groundType, colour);
}

bool ControllerVehicleLink::PlayerCameraIsFirstPerson(Engine& engine) const {
  const VehicleRegistry* registry = engine.Find<VehicleRegistry>();
  // A missing registry or camera counts as not first person.
  const VehicleCamera* camera = registry ? registry->ActivePlayerCamera() : nullptr;
  return camera && camera->Mode() == CameraMode::FPS;
}

std::shared_ptr<AudioMixerGroup> ControllerVehicleLink::VehicleMixerGroup(Engine& engine) const {
  return engine.Require<VehicleControllerSettings>().MixerGroup();
}

}  // namespace gh
