// The tuning calls of the vehicle controller: they act on the car tagged "Player" of the
// scene (the car on show in the garage, the player's car in a run), or, through the
// static forms, on a given controller. Raising torque, top speed or brakes, or the
// steering helper, or fitting NOS and turbo saves the car's stats at once; SaveStats and
// LoadStats keep them per car name in PlainPrefs (VehicleStats).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Engine;
class Scene;
class VehicleController;

class VehicleTuningApi : public Component {
  GH_COMPONENT(VehicleTuningApi)
 public:
  static void Reflect(TypeBuilder<VehicleTuningApi>& t);

  // The controller of the first active object tagged "Player"; null when there is none.
  static VehicleController* PlayerCar(const Scene& scene);

  // --- on the "Player" car of this component's scene (nothing happens without one)
  void SetMaximumTorque(float torque);
  void SetMaximumSpeed(float kmh);
  void SetMaximumBrake(float torque);
  void SetSteeringHelper(float strength);
  void SetCounterSteering(bool on);
  void SetNosAndTurbo(int value);
  void SetHeadlightsColor(const glm::vec4& color);
  void SetSmokeColor(int ground, const glm::vec4& color);
  void SetSmokeParticles(bool on);
  void SaveStats();
  void LoadStats();

  // --- on a given car
  // Each of these three sets the value (within the controller's limits), then saves.
  static void SetMaximumTorque(VehicleController& car, float torque);
  static void SetMaximumSpeed(VehicleController& car, float kmh);
  static void SetMaximumBrake(VehicleController& car, float torque);
  // Switches the helper on with both strengths at `strength`, then saves.
  static void SetSteeringHelper(VehicleController& car, float strength);
  static void SetCounterSteering(VehicleController& car, bool on);
  // 1: turbo on, NOS on, then saves; any other value does nothing.
  static void SetNosAndTurbo(VehicleController& car, int value);
  static void SetHeadlightsColor(VehicleController& car, const glm::vec4& color);
  static void SetSmokeColor(VehicleController& car, int ground, const glm::vec4& color);
  static void SetSmokeParticles(VehicleController& car, bool on);
  // Writes the car's tuning values under its name; false without a PlainPrefs service.
  static bool SaveStats(VehicleController& car);
  // Restores what SaveStats wrote for this car name; false when nothing (valid) is stored.
  static bool LoadStats(VehicleController& car);
  static std::string StatsKey(const VehicleController& car);
};

}  // namespace gh
