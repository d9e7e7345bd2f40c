// The data file of one catalogue car (content/data/Vehicles/<name>.json): its body
// dimensions and features, starting paint, and handling. Read by the car template
// loader; every field is checked, and a file that fails is rejected with a log line.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/vehicle/VehicleSpec.h"
#include "profile/VehicleCategory.h"

namespace gh {

enum class DriveWheels { Front, Rear, All };
// The car's own spoiler model: a roof lip, a trunk lip, tail fins, a ducktail or a wing.
enum class OwnSpoilerStyle { Roof, Lip, Fins, Ducktail, Wing };

struct CarBodySpec {
  float length = 4.5f;  // metres, bumper to bumper
  float width = 1.8f;
  float height = 1.45f;  // ground to roof
  float wheelbase = 2.6f;
  float wheelRadius = 0.32f;
  float clearance = 0.15f;  // ground to sill
};

struct CarFeatures {
  OwnSpoilerStyle ownSpoiler = OwnSpoilerStyle::Lip;
  bool activeSpoiler = false;  // the own spoiler deploys (an animator plays it)
  bool hoodScoop = false;
  bool roofRails = false;
  bool chrome = false;  // chrome bumpers and trim
  bool roundLights = false;
  bool twinExhaust = false;
  bool spareWheel = false;
};

struct CarPaintSpec {
  int body = 0;          // palette index of body zone 1
  int roof = 0;          // palette index of body zone 2
  std::string texture1;  // own vinyl under "Cars_Picture/", empty for none
  std::string texture2;
};

struct CarHandlingSpec {
  float mass = 1300.f;  // kg
  DriveWheels drive = DriveWheels::Rear;
  int gears = 6;
  float maxEngineTorque = 300.f;  // N·m at the torque curve's peak
  float minEngineRpm = 800.f;
  float maxEngineRpm = 7000.f;
  std::vector<glm::vec2> torqueCurve;  // (rpm, share of the peak), rpm rising
  float maxSpeed = 220.f;              // km/h
  float brakeTorque = 2500.f;          // N·m per wheel
  float grip = 1.f;                    // tyre friction multiplier
  float steeringHelper = 0.85f;        // 0..1
  float frontTrack = 0.75f;            // half track: wheel centre to the centre line
  float rearTrack = 0.75f;
};

struct CarSpec {
  static constexpr int kVersion = 1;

  VehicleCategory category = VehicleCategory::Sedan;
  CarBodySpec body;
  CarFeatures features;
  CarPaintSpec paint;
  CarHandlingSpec handling;

  // Null (with one error line naming `source` and the field) when the data is malformed.
  static std::optional<CarSpec> FromJson(const nlohmann::json& json, const std::string& source);

  // What the car's vehicle controller is set up with: engine, gearbox, brakes, helpers.
  VehicleSpec ToVehicleSpec() const;
};

}  // namespace gh
