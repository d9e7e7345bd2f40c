// The base of every collider component: trigger flag, centre, surface material. A collider
// with a Rigidbody on its object or above becomes part of that body's shape; without one
// it is a static collider of the world. Triggers report overlaps instead of colliding.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

class btCollisionShape;
class btCollisionObject;

namespace gh {

class PhysicsWorld;
class Rigidbody;

struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.f;
  int surface = 0;  // ground type index, read by vehicles (tyre grip, smoke colour)
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // A trigger that only bodies moved by physics set off: kinematic bodies pass through it
  // unheard, and while no such body is near it costs the broadphase nothing.
  bool IgnoresKinematicBodies() const { return ignoresKinematic_; }
  void SetIgnoresKinematicBodies(bool ignore);
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  const PhysicsMaterial& Material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);

  // The body this collider is part of (or, for a trigger, moves with); null when static.
  Rigidbody* AttachedRigidbody() const;
  // Local bounds of the shape before the object's scale (for the centre of mass).
  virtual glm::vec3 LocalSize() const = 0;
  // A static collider whose object moved: place it again (triggers follow by themselves).
  void SyncTransform();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the Bullet shape for the object's current scale (`inBody`: part of a Rigidbody's
  // compound, where only convex shapes move). Owned by this collider.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale,
                                                        bool inBody) const = 0;
  // Subclasses call this when their size changes; the shape is rebuilt at the next step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  btCollisionShape* Shape(bool inBody);  // (re)builds when stale

  bool isTrigger_ = false;
  bool ignoresKinematic_ = false;
  glm::vec3 center_{0.f};
  PhysicsMaterial material_;

  // --- state kept by the world
  PhysicsWorld* world_ = nullptr;  // set while registered
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object: static colliders and triggers
  PhysicsHandle handle_;
  Rigidbody* owner_ = nullptr;     // body whose compound holds the shape
  Rigidbody* attached_ = nullptr;  // owner, or the body a trigger rides with
  bool shapeDirty_ = true;
  bool shapeInBody_ = false;
  glm::vec3 shapeScale_{1.f};
  glm::vec3 syncedPosition_{0.f};
  glm::quat syncedRotation_{1.f, 0.f, 0.f, 0.f};
  // A trigger resting in Bullet (nothing near could set it off): its broadphase bounds lag
  // until a query or a moving body comes near; where it stands, for queries.
  bool boundsStale_ = false;
  glm::vec3 restingMin_{0.f}, restingMax_{0.f};
};

}  // namespace gh
