// The physics world of one scene (`scene.System<PhysicsWorld>()`), on Bullet: stepped once
// per fixed step after the components' FixedUpdate. It builds bodies, static colliders,
// triggers and vehicles from the components as they come and go, writes the poses of moving
// bodies back to their objects, reports collisions and trigger overlaps to the components
// of both objects (CollisionListener) and to `contacts`, and answers ray and shape queries.
//
// Layers are the objects' layers (0..31); IgnoreLayerCollision keeps two layers apart. A
// body collides by its own object's layer; ray casts test each collider's own layer.
// Colliders without a body are static: they are placed when built; one that moves (or
// changes layer) later must call Collider::SyncTransform, or carry a kinematic Rigidbody.
// Bodies and triggers follow their objects every step.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Event.h"
#include "platform/core/SceneSystem.h"
#include "platform/physics/PhysicsTypes.h"

namespace gh {

class Collider;
class Rigidbody;
class WheelCollider;
class WheelVehicle;

class PhysicsWorld : public SceneSystem {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;
  void Update(float dt) override;  // interpolated poses

  // --- settings
  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  std::uint32_t CollisionMask(int layer) const;  // the layers `layer` collides with

  // --- queries (colliders as of the last step or structure sync)
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = kInfinity,
                                    std::uint32_t layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = kInfinity,
                                     std::uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Whether the ray touches a collider of a body other than `except` (triggers never
  // count): what RaycastAll would report a hit with such a rigidbody for, without
  // walking the static colliders.
  bool RayTouchesBody(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      const Rigidbody* except = nullptr,
                      std::uint32_t layerMask = kAllLayers) const;
  // A sphere swept along the ray; the first collider it touches.
  std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius,
                                       const glm::vec3& direction, float maxDistance = kInfinity,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Colliders overlapping the sphere, in world order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;

  // Every enter / stay / exit of a pair, after both objects' listeners heard of it.
  Event<const ContactEvent&> contacts;

  // --- inspection
  std::uint64_t StepCount() const;
  std::size_t BodyCount() const;
  std::size_t ColliderCount() const;
  std::size_t VehicleCount() const;
  // A hash of every body's pose and velocity (determinism checks).
  std::uint64_t StateHash() const;
  // Builds what waits (new colliders, bodies, wheels) now rather than at the next step.
  void SyncStructure();

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class WheelCollider;
  friend class WheelVehicle;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void SyncColliderTransform(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body);
  void AddWheel(WheelCollider& wheel);
  void RemoveWheel(WheelCollider& wheel);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gh
