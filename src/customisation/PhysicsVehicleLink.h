// The vehicle link of a build or a car without a vehicle controller: wheel colliders are
// the car's physics WheelColliders (named from CarEdits' collider lists), the mix is the
// audio system's "Vehicle" group, no player camera exists and controller calls do nothing.
// Ownership and motion sync come from the car's NetworkView and VehicleNetworkSync.
#pragma once

#include "customisation/VehicleLink.h"

namespace gh {

class PhysicsVehicleLink : public VehicleLink {
 public:
  void SetSteeringHelper(Object& car, float strength) override {}
  void DisableDamage(Object& car) override {}
  std::optional<int> CurrentGear(const Object& car) const override { return std::nullopt; }
  std::vector<WheelCollider*> WheelColliders(Object& car) const override;
  WheelPosition PositionOf(Object& car, const WheelCollider& wheel) const override;

  void LoadStats(Object& car) override {}
  void SetSmokeColor(Object& car, int groundType, glm::vec4 colour) override {}

  bool PlayerCameraIsFirstPerson(Engine& engine) const override { return false; }
  std::shared_ptr<AudioMixerGroup> VehicleMixerGroup(Engine& engine) const override;
  // From the car's NetworkView: true when it has none (offline).
  bool IsMine(const Object& car) const override;
  // The car's VehicleNetworkSync exists and is enabled.
  bool NetworkSyncEnabled(const Object& car) const override;
};

}  // namespace gh
