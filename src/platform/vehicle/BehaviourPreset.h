// Driving behaviour presets of the vehicle controller, chosen by index for every car at once
// (VehicleControllerSettings): they scale grip and slide and tune the driving helpers over
// each car's own values. 0 simulator, 1 normal, 2 drift, 3 racing, 4 fun, 5 arcade.
#pragma once

#include <optional>
#include <string_view>

namespace gh {

struct BehaviourPreset {
  std::string_view name{};
  float forwardGrip = 1.f;         // times the tyres' forward stiffness
  float frontSideGrip = 1.f;       // times the front tyres' sideways stiffness
  float rearSideGrip = 1.f;        // times the rear tyres' sideways stiffness
  float slideFactor = 0.85f;       // grip left while a tyre slides
  float handbrakeRearGrip = 0.5f;  // rear sideways grip with the handbrake fully pulled
  float steerAngleScale = 1.f;     // times the car's steering lock
  float torqueScale = 1.f;         // times the engine torque
  // Driving helpers: on/off override (unset: the car's own), and strength = max(car * scale,
  // floor).
  std::optional<bool> steeringHelper{};
  float steerHelperScale = 1.f;
  float steerHelperFloor = 0.f;
  std::optional<bool> counterSteering{};
  float counterSteeringFactor = 0.f;  // 0: the car's own
  std::optional<bool> tractionHelper{};
  std::optional<bool> abs{};
  float downforceScale = 1.f;

  static constexpr int kCount = 6;
  static constexpr int kNormal = 1;
  static constexpr int kDrift = 2;
  static constexpr int kFun = 4;
  // The preset at `index`; null when there is none.
  static const BehaviourPreset* ByIndex(int index);
};

}  // namespace gh
