// The saved tuning values of one car model (VehicleTuningApi's save-stats / load-stats):
// a versioned JSON text kept in PlainPrefs under "VehicleStats_" + the car's name. One
// decoder serves every reader; a text it cannot read is rejected with a log line.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class VehicleController;

struct VehicleStats {
  static constexpr int kVersion = 1;
  static constexpr std::string_view kKeyPrefix = "VehicleStats_";

  float maxEngineTorque = 350.f;
  float maxSpeed = 220.f;
  float brakeTorque = 2600.f;
  bool steeringHelper = true;
  float steerHelperLinearStrength = 0.1f;
  float steerHelperAngularStrength = 0.1f;
  bool counterSteering = true;
  bool tractionHelper = true;
  bool useNOS = false;
  bool useTurbo = false;
  glm::vec4 headlightColor{1.f};
  std::vector<glm::vec4> smokeColors;  // per ground type
  bool smokeEnabled = true;

  static VehicleStats From(const VehicleController& controller);
  // Applies every value through the controller's setters (so limits hold).
  void ApplyTo(VehicleController& controller) const;

  std::string Encode() const;
  // Null (with a log line naming `source`) for a text that is not a stats record.
  static std::optional<VehicleStats> Decode(std::string_view text, std::string_view source = {});
};

}  // namespace gh
