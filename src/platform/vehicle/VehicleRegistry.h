// The vehicle controller's registry of the scene's cars (`engine.Require<VehicleRegistry>()`):
// the player's vehicle, the active player camera, the on-screen controls, and the inputs
// the automation driver holds for the player. Everything is observed weakly: a car or
// camera that is destroyed reads as none.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/VehicleInputs.h"

namespace gh {

class Engine;
class VehicleCamera;
class VehicleController;
class VehicleMobileButtons;

class VehicleRegistry {
 public:
  VehicleRegistry() = default;

  // --- the player's vehicle
  // Makes `vehicle` the player's car: player input drives it when `controllable`, and its
  // engine is started or stopped as `engineRunning` says.
  void RegisterPlayerVehicle(VehicleController& vehicle, bool controllable = true,
                             bool engineRunning = false);
  void DeregisterPlayerVehicle();
  VehicleController* PlayerVehicle() const { return player_.Get(); }
  Event<VehicleController*> playerVehicleChanged;

  // --- every enabled car (controllers add themselves), in the order they came
  const std::vector<VehicleController*>& Vehicles() const;
  void AddVehicle(VehicleController& vehicle);
  void RemoveVehicle(VehicleController& vehicle);

  // --- the camera following the player (the last one enabled)
  VehicleCamera* ActivePlayerCamera() const { return camera_.Get(); }
  void SetActivePlayerCamera(VehicleCamera* camera);

  // --- on-screen controls of the scene (the last one enabled)
  VehicleMobileButtons* MobileButtons() const { return mobile_.Get(); }
  void SetMobileButtons(VehicleMobileButtons* buttons);

  // --- inputs held for the player's car by the automation driver (or a test); while set
  // they replace the player's devices.
  const std::optional<VehicleInputs>& ScriptedInputs() const { return scripted_; }
  void SetScriptedInputs(std::optional<VehicleInputs> inputs);

 private:
  Ref<VehicleController> player_;
  Ref<VehicleCamera> camera_;
  Ref<VehicleMobileButtons> mobile_;
  mutable std::vector<Ref<VehicleController>> vehicles_;
  mutable std::vector<VehicleController*> live_;
  std::optional<VehicleInputs> scripted_;
};

}  // namespace gh
