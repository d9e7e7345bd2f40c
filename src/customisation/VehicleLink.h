// What the appearance components ask of a car's vehicle controller, its tuning calls,
// the player's chase camera, the vehicle audio mix and the car's network identity. The
// engine holds one link, registered at start (Register: the vehicle controller's); tests
// set a recording one with engine.Set<VehicleLink>(...).
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace gh {

class AudioMixerGroup;
class Engine;
class Object;
class WheelCollider;

// Where a wheel collider sits among the controller's four named ones.
enum class WheelPosition { FrontLeft, FrontRight, RearLeft, RearRight, Other };

class VehicleLink {
 public:
  virtual ~VehicleLink() = default;

  // The engine's link (required: registered at start).
  static VehicleLink& Of(Engine& engine);
  // Registers the game's link, the vehicle controller's.
  static void Register(Engine& engine);

  // --- the car's vehicle controller
  // Both steering-helper strengths (linear and angular) to `strength`.
  virtual void SetSteeringHelper(Object& car, float strength) = 0;
  virtual void DisableDamage(Object& car) = 0;
  // Empty when the car has no controller.
  virtual std::optional<int> CurrentGear(const Object& car) const = 0;
  // All wheel colliders, in the controller's order.
  virtual std::vector<WheelCollider*> WheelColliders(Object& car) const = 0;
  virtual WheelPosition PositionOf(Object& car, const WheelCollider& wheel) const = 0;

  // --- tuning calls
  virtual void LoadStats(Object& car) = 0;
  virtual void SetSmokeColor(Object& car, int groundType, glm::vec4 colour) = 0;

  // --- player camera, audio, network identity
  // The scene registry has an active player camera and it is in first-person mode.
  virtual bool PlayerCameraIsFirstPerson(Engine& engine) const = 0;
  // The group whose mixer exposes "volume" (null when there is none).
  virtual std::shared_ptr<AudioMixerGroup> VehicleMixerGroup(Engine& engine) const = 0;
  // This client owns the car; a car without a network view is the player's own.
  virtual bool IsMine(const Object& car) const = 0;
  // The car's network motion synchronisation exists and is enabled.
  virtual bool NetworkSyncEnabled(const Object& car) const = 0;
};

}  // namespace gh
