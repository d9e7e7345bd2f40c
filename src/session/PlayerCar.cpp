/*
 * Reaches the player's car by asking the engine's VehicleRegistry anew on each lookup, so no
 * vehicle pointer is kept between calls. Register fills that registry; until it has run, lookups
 * can come back null and the control calls then do nothing. Speed and gear are read from the car
 * object the caller passes in, not from the registry.
 */
#include "session/PlayerCar.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

namespace {
VehicleController* PlayerVehicle(Engine& engine) {
  const VehicleRegistry* registry = engine.Find<VehicleRegistry>();
  return registry ? registry->PlayerVehicle() : nullptr;
}
}  // namespace

Object* PlayerCar::Current(Engine& engine) {
  VehicleController* vehicle = PlayerVehicle(engine);
  // This is the object that carries the controller, which may be a child of the car given to
  // Register.
  return vehicle ? &vehicle->GetObject() : nullptr;
}

void PlayerCar::Register(Engine& engine, Object& car) {
  // The car's own object is tried before its children; with no controller in either, the registry
  // is left as it was.
  VehicleController* vehicle = car.GetComponent<VehicleController>();
  if (!vehicle) vehicle = car.GetComponentInChildren<VehicleController>(true);
  if (!vehicle) return;
  engine.Require<VehicleRegistry>().RegisterPlayerVehicle(*vehicle, true, false);
  vehicle->SetEngineRunning(false);
}

void PlayerCar::SetControllable(Engine& engine, bool controllable) {
  if (VehicleController* vehicle = PlayerVehicle(engine)) vehicle->SetCanControl(controllable);
}

void PlayerCar::Park(Engine& engine) {
  if (VehicleController* vehicle = PlayerVehicle(engine)) vehicle->SetParked(true);
}

float PlayerCar::SpeedKmh(const Object& car) {
  const VehicleController* vehicle = car.GetComponent<VehicleController>();
  if (!vehicle) return 0.f;
  const float speed = vehicle->SpeedKmh();
  // Reversing at -12 reads as 12, and a NaN or infinite speed reads as 0.
  return std::isfinite(speed) ? std::abs(speed) : 0.f;
}

int PlayerCar::Gear(const Object& car) {
  const VehicleController* vehicle = car.GetComponent<VehicleController>();
  return vehicle ? vehicle->CurrentGear() : 0;
}

bool PlayerCar::CameraIsFirstPerson(Engine& engine) {
  const VehicleRegistry* registry = engine.Find<VehicleRegistry>();
  const VehicleCamera* camera = registry ? registry->ActivePlayerCamera() : nullptr;
  // False also when there is no registry or active camera, so this and CameraIsChase can both be
  // false.
  return camera && camera->Mode() == CameraMode::FPS;
}

bool PlayerCar::CameraIsChase(Engine& engine) {
  const VehicleRegistry* registry = engine.Find<VehicleRegistry>();
  const VehicleCamera* camera = registry ? registry->ActivePlayerCamera() : nullptr;
  return camera && camera->Mode() == CameraMode::TPS;
}

}  // namespace gh
