/*
 * Keeps weak references to the scene's cars, camera and on-screen controls, and announces changes
 * of the player's car to listeners.
 */
#include "platform/vehicle/VehicleRegistry.h"

#include <algorithm>

#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleMobileButtons.h"

namespace gh {

void VehicleRegistry::RegisterPlayerVehicle(VehicleController& vehicle, bool controllable,
                                            bool engineRunning) {
  player_.Reset(&vehicle);
  vehicle.SetCanControl(controllable);
  vehicle.SetEngineRunning(engineRunning);
  // Raised last, so listeners find the new player car already registered and set up.
  playerVehicleChanged.Raise(&vehicle);
}

void VehicleRegistry::DeregisterPlayerVehicle() {
  // With no player car, or one already destroyed, no event is raised.
  if (!player_) return;
  player_.Reset();
  playerVehicleChanged.Raise(nullptr);
}

// Prunes destroyed cars and refills one shared list, so the next call rewrites what an earlier
// reference shows; copy it to keep it.
const std::vector<VehicleController*>& VehicleRegistry::Vehicles() const {
  std::erase_if(vehicles_, [](const Ref<VehicleController>& v) { return !v; });
  live_.clear();
  for (const auto& v : vehicles_) live_.push_back(v.Get());
  return live_;
}

void VehicleRegistry::AddVehicle(VehicleController& vehicle) {
  for (const auto& v : vehicles_)
    if (v.Get() == &vehicle) return;
  vehicles_.emplace_back(&vehicle);
}

void VehicleRegistry::RemoveVehicle(VehicleController& vehicle) {
  std::erase_if(vehicles_,
                [&](const Ref<VehicleController>& v) { return !v || v.Get() == &vehicle; });
}

void VehicleRegistry::SetActivePlayerCamera(VehicleCamera* camera) {
  camera_.Reset(camera);
}

void VehicleRegistry::SetMobileButtons(VehicleMobileButtons* buttons) {
  mobile_.Reset(buttons);
}

void VehicleRegistry::SetScriptedInputs(std::optional<VehicleInputs> inputs) {
  // Sanitized once on entry, so readers get cleaned values; an empty optional ends the override.
  if (inputs) inputs = inputs->Sanitized();
  scripted_ = inputs;
}

}  // namespace gh
