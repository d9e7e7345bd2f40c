// The vehicle link of a build with the vehicle controller: each call goes to the car's
// VehicleController (and the tuning calls on it), the registry's player camera and the
// controller settings' mixer group. A car without a controller is served as the physics
// link serves it, and so are ownership and motion sync.
#pragma once

#include "customisation/PhysicsVehicleLink.h"

namespace gh {

class VehicleController;

class ControllerVehicleLink : public PhysicsVehicleLink {
 public:
  void SetSteeringHelper(Object& car, float strength) override;
  void DisableDamage(Object& car) override;
  std::optional<int> CurrentGear(const Object& car) const override;
  std::vector<WheelCollider*> WheelColliders(Object& car) const override;
  WheelPosition PositionOf(Object& car, const WheelCollider& wheel) const override;

  void LoadStats(Object& car) override;
  void SetSmokeColor(Object& car, int groundType, glm::vec4 colour) override;

  bool PlayerCameraIsFirstPerson(Engine& engine) const override;
  std::shared_ptr<AudioMixerGroup> VehicleMixerGroup(Engine& engine) const override;

 private:
  static VehicleController* ControllerOf(const Object& car);
};

}  // namespace gh
