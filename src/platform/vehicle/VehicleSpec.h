// Everything a car template sets on its vehicle controller, with the defaults of a
// medium rear-driven road car. Torques are per engine (engine) or per wheel (brakes).
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/vehicle/TorqueCurve.h"

namespace gh {

enum class DriveType { FrontWheel, RearWheel, AllWheel };

// A kind of ground under a tyre, by the collider material's `surface` index.
struct GroundType {
  std::string name;
  float grip = 1.f;           // times the tyre's stiffness
  glm::vec4 smokeColor{1.f};  // tyre smoke over this ground
  float smokeRate = 1.f;      // times the smoke emitted for a given slip
};

std::vector<GroundType> DefaultGroundTypes();

struct VehicleSpec {
  // --- engine
  float maxEngineTorque = 350.f;  // N·m at the peak of the curve (shown as "bhp")
  float minEngineRpm = 800.f;
  float maxEngineRpm = 7000.f;
  TorqueCurve torqueCurve{};
  bool autoStartEngine = true;  // the throttle starts a stopped engine of a driven car
  float engineStartSeconds = 0.5f;
  // --- gearbox
  std::vector<float> gearRatios{3.4f, 2.25f, 1.6f, 1.22f, 0.98f, 0.8f};
  float reverseRatio = 3.3f;
  float shiftSeconds = 0.25f;
  float shiftUpRpm = 0.86f;  // share of the maximum rpm
  float shiftDownRpm = 0.42f;
  bool automaticGearbox = true;
  DriveType drive = DriveType::RearWheel;
  // --- speed and brakes
  float maxSpeed = 220.f;          // km/h
  float brakeTorque = 2600.f;      // N·m per wheel at full pedal
  float handbrakeTorque = 5000.f;  // N·m per rear wheel
  float engineBrakeTorque = 50.f;  // N·m at the engine off the throttle
  // --- steering and its helpers
  float maxSteerAngle = 38.f;
  float highSpeedSteerAngle = 9.f;
  float highSpeedSteerAngleAtSpeed = 130.f;  // km/h
  float steeringRate = 5.f;                  // steer travel per second from keys
  bool steeringHelper = true;
  float steerHelperLinearStrength = 0.1f;   // 0..1: turns the velocity towards the heading
  float steerHelperAngularStrength = 0.1f;  // 0..1: holds the yaw rate to the steering
  bool counterSteering = true;
  float counterSteeringFactor = 0.5f;  // of the drift angle steered against it
  bool tractionHelper = true;          // cuts torque on spinning driven wheels
  float tractionHelperStrength = 0.6f;
  bool abs = true;  // eases brakes on locking wheels
  // --- boost
  bool useNOS = false;
  float nosTorqueMultiplier = 1.6f;
  float nosSeconds = 5.f;         // a full tank lasts this long
  float nosRefillSeconds = 12.f;  // from empty to full
  float nosRefillDelay = 2.f;     // after boosting stops
  bool useTurbo = false;
  float turboTorqueGain = 0.3f;  // extra torque at full boost
  float turboSpoolSeconds = 0.8f;
  // --- body
  float dragCoefficient = 0.38f;  // N per (m/s)^2
  float downforce = 1.f;          // N per (m/s)^2
  // --- damage
  bool useDamage = true;
  float damageThreshold = 3.f;  // m/s of speed change a hit must exceed
  float damageToWreck = 45.f;   // m/s beyond the threshold that take all condition
  float maxDent = 0.22f;        // deepest dent, m
  float dentRadius = 0.9f;      // m around the impact
  // --- looks
  glm::vec4 headlightColor{1.f, 0.97f, 0.88f, 1.f};
  bool smokeEnabled = true;
  std::vector<GroundType> groundTypes = DefaultGroundTypes();
};

}  // namespace gh
