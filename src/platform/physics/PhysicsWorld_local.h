// The inside of PhysicsWorld: the Bullet world and the components it was built from, shared
// by the files that build its structure, step it, report contacts and answer queries.
// Only the physics implementation files include it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gh {

class CollisionListener;
class Component;
class WheelCollider;

namespace physics_world {

inline const PhysicsHandle* HandleOf(const btCollisionObject* object) {
  return object ? static_cast<const PhysicsHandle*>(object->getUserPointer()) : nullptr;
}

// The collider of a handle; for a body, its compound part `child`.
inline Collider* PartOf(const PhysicsHandle& handle, int child) {
  if (handle.kind != PhysicsHandle::Kind::Body) return handle.collider;
  const auto parts = handle.body->Colliders();
  if (parts.empty()) return nullptr;
  return parts[(child >= 0 && child < static_cast<int>(parts.size())) ? child : 0];
}

struct Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  bool operator==(const Pose&) const = default;
};

inline Pose ObjectPose(const Object& object) {
  const Transform& t = object.GetTransform();
  return {t.Position(), t.Rotation()};
}

inline Pose ColliderPose(const Collider& collider) {
  const Transform& t = collider.GetObject().GetTransform();
  const glm::quat rotation = t.Rotation();
  const glm::vec3 position = t.Position() + rotation * (collider.Center() * t.LossyScale());
  return {position, rotation};
}

// The velocity that takes a body from one pose to the next in `dt` (as Bullet's kinematic one).
inline void KinematicVelocity(const glm::vec3& fromPosition, const glm::quat& fromRotation,
                              const glm::vec3& toPosition, const glm::quat& toRotation, float dt,
                              glm::vec3& linear, glm::vec3& angular) {
  linear = dt > 0.f ? (toPosition - fromPosition) / dt : glm::vec3(0.f);
  glm::quat turn = toRotation * glm::conjugate(fromRotation);
  if (turn.w < 0.f) turn = -turn;
  const glm::vec3 axis(turn.x, turn.y, turn.z);
  const float s = glm::length(axis);
  angular = dt > 0.f && s > 1e-7f ? axis / s * (2.f * std::atan2(s, turn.w) / dt) : glm::vec3(0.f);
}

// Which pairs the broadphase lets through, besides the layer matrix.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's hook for new contact points: one on a triangle of a static mesh is turned to the
// surface's own normal where it lies on an edge between two triangles; one on the end of a
// box in a joined wall of boxes (BoxListCollider) to that box's side face.
bool SmoothEdgeContact(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                       const btCollisionObjectWrapper* b, int partB, int indexB);

}  // namespace physics_world

struct PhysicsWorld::Impl {
  struct Contact {
    std::uint64_t key = 0;
    const PhysicsHandle* a = nullptr;  // lower id
    const PhysicsHandle* b = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    bool trigger = false;
    btVector3 point{0, 0, 0};
    btVector3 normalOnB{0, 1, 0};  // points from b towards a
    float impulse = 0.f;
    float deepest = 1e30f;
    int count = 0;
  };

  explicit Impl(PhysicsWorld& owner)
      : self(owner),
        dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(btVector3(0.f, -9.81f, 0.f));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    masks.fill(kAllLayers);
    gContactAddedCallback = &physics_world::SmoothEdgeContact;  // one hook for every world
  }

  PhysicsWorld& self;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  physics_world::PairFilter filter;
  std::array<std::uint32_t, kLayerCount> masks{};

  std::vector<Collider*> colliders;  // registration order
  std::vector<Collider*> triggers;   // colliders with a trigger object
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;
  bool structureDirty = true;
  std::uint32_t nextId = 1;
  std::uint64_t steps = 0;
  std::vector<Contact> previous;
  struct Bounds {
    btVector3 min, max;
  };
  std::vector<Bounds> movers;  // scratch: what could touch a kinematic body this step
  // Per component class: whether it is a CollisionListener. The cross dynamic_cast that
  // tells is slow, and contacts ask it of every component of both objects every step.
  std::unordered_map<const std::type_info*, bool> listenerClasses;  // keyed by address: cheap

  // --- structure (PhysicsWorldStructure.cpp) -------------------------------------------
  Rigidbody* FindOwner(const Component& component) const;
  int GroupOf(int layer) const { return static_cast<int>(LayerBit(layer)); }
  int MaskOf(int layer) const {
    return static_cast<int>(layer >= 0 && layer < kLayerCount ? masks[layer] : 0u);
  }
  void PurgeContacts(const void* handleOrCollider);
  void RemoveOwnObject(Collider& c);
  void BuildOwnObject(Collider& c, PhysicsHandle::Kind kind);
  void RemoveBodyObjects(Rigidbody& rb);
  glm::vec3 ComputeCenterOfMass(const Rigidbody& rb, const std::vector<Collider*>& parts) const;
  static btCollisionShape* PlaceholderShape();
  void BuildBody(Rigidbody& rb);
  void BuildVehicle(Rigidbody& rb);
  void SyncStructure();

  // --- stepping (PhysicsWorld.cpp) -----------------------------------------------------
  void UpdateFilter(btCollisionObject& object, PhysicsHandle& handle, int layer);
  void PreStep(float dt);
  void RestIdleKinematics(float dt);
  // Triggers that kinematic bodies cannot set off, away from the first `bodyMovers` movers.
  void RestIdleTriggers(std::size_t bodyMovers);
  // Brings the bounds of resting kinematic bodies within `min`-`max` up to date (queries).
  void RefreshRestingBounds(const btVector3& min, const btVector3& max);
  void PostStep();
  void Interpolate();

  // --- contacts (PhysicsWorldContacts.cpp) ---------------------------------------------
  std::vector<Contact> CollectContacts() const;
  static bool StillThere(const Contact& c);
  static Object* BodyObject(const PhysicsHandle& h);
  // The objects told about one side of a pair: the collider's object and its body's.
  static std::vector<Object*> SideObjects(const PhysicsHandle& h, Collider* part);
  static glm::vec3 PointVelocity(const PhysicsHandle& h, const glm::vec3& point);
  Collision MakeCollision(const Contact& c, bool forA) const;
  // The live components of `object` that hear of collisions, in component order.
  std::vector<CollisionListener*> ListenersOf(Object* object);
  void Tell(const Contact& c, ContactPhase phase);
  void DeliverContacts();
};

}  // namespace gh
