/*
 * Runs a Bullet dynamics world for one scene: it turns registered colliders, bodies and wheels
 * into Bullet objects, steps them, writes poses back and reports contacts. Adding a component only
 * records it and sets dirty flags; SyncStructure does the building before the next step or query.
 * A fixed step has a set order: structure, object poses into Bullet, wheels, integration, poses
 * back out, contact hooks. Bullet objects lead back to components through the PhysicsHandle in
 * their user pointer, which the pair filter, contacts and queries depend on. Between steps, Update
 * blends the last two poses.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionListener.h"
#include "platform/physics/RayCast.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelVehicle.h"

namespace gh {

using bt::ToBt;
using bt::ToGlm;
using Kind = PhysicsHandle::Kind;

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactSlop = 0.02f;
// Caps rays and sweeps, so an infinite maxDistance still gives a finite end point.
constexpr float kMaxQueryDistance = 1.0e6f;

// Assumes that a user pointer, when set, is a PhysicsHandle, as BuildOwnObject and BuildBody make
// it. The probe of an overlap query has none, and the null result is what identifies it.
const PhysicsHandle* HandleOf(const btCollisionObject* object) {
  return object ? static_cast<const PhysicsHandle*>(object->getUserPointer()) : nullptr;
}

// Which pairs the broadphase lets through, besides the layer matrix: at least one side
// belongs to a body, never two parts of one body, and solid pairs need a moving side.
bool PairAllowed(const PhysicsHandle& a, const PhysicsHandle& b) {
  if (a.body && a.body == b.body) return false;
  // Static colliders and triggers without a body never pair with each other. A trigger riding a
  // body carries that body in its handle, so it can still overlap static ground.
  if (!a.body && !b.body) return false;
  // A kinematic body counts as not dynamic: against a static wall it makes no pair, against a
  // trigger it does.
  const bool trigger = a.kind == Kind::Trigger || b.kind == Kind::Trigger;
  return trigger || a.dynamic || b.dynamic;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides must accept the other's layer. Replacing Bullet's filter callback also replaces
    // its built-in mask test, so it has to be done here.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const PhysicsHandle* a = HandleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysicsHandle* b = HandleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;  // query objects
    return PairAllowed(*a, *b);
  }
};

struct Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  bool operator==(const Pose&) const = default;
};

Pose ObjectPose(const Object& object) {
  const Transform& t = object.GetTransform();
  return {t.Position(), t.Rotation()};
}

Pose ColliderPose(const Collider& collider) {
  const Transform& t = collider.GetObject().GetTransform();
  const glm::quat rotation = t.Rotation();
  // The centre is in local units, so it is scaled and then rotated: centre (0, 1, 0) at scale 2 on
  // an unrotated object at (5, 0, 0) lands at (5, 2, 0).
  const glm::vec3 position = t.Position() + rotation * (collider.Center() * t.LossyScale());
  return {position, rotation};
}

// PreStep takes any difference between the object's pose and the written pose for a move made by
// game code, so every pose the physics writes has to go through here.
void WriteObjectPose(Object& object, const Pose& pose, glm::vec3& writtenPosition,
                     glm::quat& writtenRotation) {
  Transform& t = object.GetTransform();
  t.SetPosition(pose.position);
  t.SetRotation(pose.rotation);
  // Keep what reads back, so rounding never looks like a teleport.
  writtenPosition = t.Position();
  writtenRotation = t.Rotation();
}

// The smaller id goes in the upper half, so ids 7 and 3 give the same key in either order.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

void HashBytes(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    // Each byte is mixed in before the multiplication, so the result depends on the order of the
    // bytes as well as on their values.
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
}

void HashFloat(std::uint64_t& hash, float value) {
  // Hashes the bit pattern, not the number: 0 and -0 differ, and so does a change in the last bit.
  HashBytes(hash, &value, sizeof value);
}
void HashVector(std::uint64_t& hash, const btVector3& v) {
  HashFloat(hash, v.x());
  HashFloat(hash, v.y());
  HashFloat(hash, v.z());
}

// The collider of a handle; for a body, its compound part `child`.
Collider* PartOf(const PhysicsHandle& handle, int child) {
  if (handle.kind != Kind::Body) return handle.collider;
  const auto parts = handle.body->Colliders();
  if (parts.empty()) return nullptr;
  // Needs Colliders() in the same order as the compound's children, which BuildBody ensures. An
  // index outside the list, such as the -1 Bullet gives when there is no child, falls back to the
  // first part.
  return parts[(child >= 0 && child < static_cast<int>(parts.size())) ? child : 0];
}

std::vector<CollisionListener*> ListenersOf(Object* object) {
  // Collected into a list before any hook is called, so a hook that adds a component does not
  // disturb a running loop over Components().
  std::vector<CollisionListener*> out;
  if (!object || object->IsMarkedForDestruction()) return out;
  for (const auto& component : object->Components()) {
    if (component->IsDestroyed()) continue;
    if (auto* listener = dynamic_cast<CollisionListener*>(component.get())) out.push_back(listener);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
struct PhysicsWorld::Impl {
  // One touching pair of a step, with all its manifolds merged. The handles and colliders are
  // borrowed, so whatever removes one of them must also purge the contacts stored in `previous`.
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
    // Bullet then refreshes bounds of active objects only. Anything moved while inactive, such as
    // a static collider, needs its own updateSingleAabb call or the broadphase keeps looking for
    // it at the old place.
    world.setForceUpdateAllAabbs(false);
    masks.fill(kAllLayers);
  }

  PhysicsWorld& self;
  // Members are built in this order and destroyed in reverse. The dispatcher holds the
  // configuration, and the world holds all four before it, so it must come after them.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;
  // Bit b of masks[a] lets layers a and b collide. The table is kept symmetric, because the pair
  // filter asks both sides.
  std::array<std::uint32_t, kLayerCount> masks{};

  // This order also decides the order of the parts inside a compound, and with it which part is
  // the first one.
  std::vector<Collider*> colliders;  // registration order
  std::vector<Collider*> triggers;   // colliders with a trigger object
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;
  bool structureDirty = true;
  // Each build takes a new id, even for the same component. A rebuilt object therefore forms new
  // pair keys, and what it touches is reported with Enter again.
  std::uint32_t nextId = 1;
  std::uint64_t steps = 0;
  // Contacts of the last step, compared with the new ones to tell Enter, Stay and Exit apart.
  std::vector<Contact> previous;

  // --- structure -------------------------------------------------------------------
  Rigidbody* FindOwner(const Component& component) const {
    // Starts at the component's own object and walks up, so the nearest body wins. Bodies not
    // registered with this world are passed over, and a collider below one can belong to a body
    // further up.
    for (const Object* o = &component.GetObject(); o; o = o->Parent()) {
      for (Rigidbody* rb : o->GetComponents<Rigidbody>())
        if (rb->world_ == &self) return rb;
    }
    return nullptr;
  }

  // Layer 31 turns into a negative int, but the bits are kept and the mask tests still work. A
  // layer out of range gets no bits and collides with nothing.
  int GroupOf(int layer) const { return static_cast<int>(LayerBit(layer)); }
  int MaskOf(int layer) const {
    return static_cast<int>(layer >= 0 && layer < kLayerCount ? masks[layer] : 0u);
  }

  void PurgeContacts(const void* handleOrCollider) {
    // Accepts the address of a handle or of a collider, since either may go away first. Purged
    // pairs vanish silently: no Exit is raised for them.
    std::erase_if(previous, [&](const Contact& c) {
      return c.a == handleOrCollider || c.b == handleOrCollider ||
             c.colliderA == handleOrCollider || c.colliderB == handleOrCollider;
    });
  }

  void RemoveOwnObject(Collider& c) {
    // Also covers colliders that are part of a body, which have no object of their own, so callers
    // need not check.
    if (!c.object_) return;
    world.removeCollisionObject(c.object_.get());
    c.object_.reset();
    c.handle_.inWorld = false;
    PurgeContacts(&c.handle_);
    std::erase(triggers, &c);
  }

  void BuildOwnObject(Collider& c, Kind kind) {
    // The old object goes first, because Shape may free the shape it still points to.
    RemoveOwnObject(c);
    btCollisionShape* shape = c.Shape(false);
    // Without a shape the collider stays out of the world, and a later structure pass tries again
    // because object_ is still null.
    if (!shape) return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    const Pose pose = ColliderPose(c);
    object->setWorldTransform(ToBt(pose.position, pose.rotation));
    object->setFriction(c.material_.friction);
    object->setRestitution(c.material_.bounciness);
    c.handle_ = PhysicsHandle{.kind = kind,
                              .collider = &c,
                              .body = kind == Kind::Trigger ? c.attached_ : nullptr,
                              .id = nextId++,
                              .layer = c.GetObject().Layer(),
                              .dynamic = false,
                              .inWorld = true};
    // Must be set before addCollisionObject: pairs can be formed right then, and the filter lets a
    // pair through when it finds no handle.
    object->setUserPointer(&c.handle_);
    if (kind == Kind::Trigger) {
      // Kinematic because its pose comes from the object, and without contact response so that
      // overlaps are recorded but push nothing.
      object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // Bullet skips pairs in which neither side is active. A trigger that never sleeps still
      // notices a sleeping body, and its bounds are refreshed in each step.
      object->setActivationState(DISABLE_DEACTIVATION);
      triggers.push_back(&c);
    } else {
      object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      object->setActivationState(ISLAND_SLEEPING);
    }
    c.syncedPosition_ = pose.position;
    c.syncedRotation_ = pose.rotation;
    world.addCollisionObject(object.get(), GroupOf(c.handle_.layer), MaskOf(c.handle_.layer));
    world.updateSingleAabb(object.get());
    c.object_ = std::move(object);
  }

  void RemoveBodyObjects(Rigidbody& rb) {
    // The vehicle was built on this body and world, so it goes before the body leaves the world.
    rb.vehicle_.reset();
    if (rb.body_) {
      world.removeRigidBody(rb.body_.get());
      rb.handle_.inWorld = false;
      PurgeContacts(&rb.handle_);
    }
  }

  glm::vec3 ComputeCenterOfMass(const Rigidbody& rb, const std::vector<Collider*>& parts) const {
    if (rb.settings_.centerOfMass) return *rb.settings_.centerOfMass;
    const Transform& root = rb.GetObject().GetTransform();
    glm::vec3 sum(0.f);
    float total = 0.f;
    for (const Collider* c : parts) {
      const glm::vec3 size = glm::abs(c->LocalSize() * c->GetObject().GetTransform().LossyScale());
      // Parts count by the volume of their bounding box: volume 1 at x = 0 and volume 3 at x = 4
      // balance at x = 3. The floor keeps a perfectly flat part from weighing nothing.
      const float volume = std::max(size.x * size.y * size.z, 1e-6f);
      sum += root.InverseTransformPoint(ColliderPose(*c).position) * volume;
      total += volume;
    }
    return total > 0.f ? sum / total : glm::vec3(0.f);
  }

  static btCollisionShape* PlaceholderShape() {
    // One sphere serves all bodies without colliders. It is never modified, and it gives their
    // compound a volume from which inertia can be computed.
    static btSphereShape sphere(0.05f);
    return &sphere;
  }

  void BuildBody(Rigidbody& rb) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    const bool rebuilt = rb.body_ != nullptr;
    // A rebuild creates a new Bullet body, so the motion is saved here and restored at the end.
    // Otherwise changing a collider would stop a moving object dead.
    if (rebuilt) {
      linear = rb.body_->getLinearVelocity();
      angular = rb.body_->getAngularVelocity();
    }
    // Body, then compound, then shapes: each points to the next, and the Shape calls below may
    // free the old child shapes.
    RemoveBodyObjects(rb);
    rb.body_.reset();
    rb.compound_.reset();

    rb.colliders_.clear();
    for (Collider* c : colliders)
      if (c->owner_ == &rb) rb.colliders_.push_back(c);

    const Pose pose = ObjectPose(rb.GetObject());
    const glm::quat inverseRotation = glm::inverse(pose.rotation);
    rb.com_ = ComputeCenterOfMass(rb, rb.colliders_);
    rb.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.colliders_.size()));
    for (Collider* c : rb.colliders_) {
      btCollisionShape* shape = c->Shape(true);
      const Pose part = ColliderPose(*c);
      // Bullet takes a body's origin as its centre of mass, so the parts are shifted by -com_. The
      // body is placed at +com_ below, and PostStep takes the offset off again.
      const glm::vec3 local = inverseRotation * (part.position - pose.position) - rb.com_;
      rb.compound_->addChildShape(ToBt(local, inverseRotation * part.rotation), shape);
    }
    if (rb.colliders_.empty())
      rb.compound_->addChildShape(btTransform::getIdentity(), PlaceholderShape());

    const bool kinematic = rb.settings_.isKinematic;
    // Zero mass is Bullet's mark for a body that forces cannot move. The lower bound keeps a
    // dynamic body with mass 0 from turning into one by accident.
    const float mass = kinematic ? 0.f : std::max(rb.settings_.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) rb.compound_->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb.compound_.get(), inertia);
    if (!rb.colliders_.empty()) {
      // Bullet stores friction and restitution per body, not per child shape, so the first
      // collider speaks for the whole compound.
      info.m_friction = rb.colliders_.front()->material_.friction;
      info.m_restitution = rb.colliders_.front()->material_.bounciness;
    }
    rb.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *rb.body_;
    // With com_ (0, 0.5, 0) an unrotated object at y = 2 puts the Bullet body at y = 2.5.
    const btTransform transform = ToBt(pose.position + pose.rotation * rb.com_, pose.rotation);
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);
    if (rb.colliders_.empty())
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    rb.handle_ = PhysicsHandle{.kind = Kind::Body,
                               .collider = nullptr,
                               .body = &rb,
                               .id = nextId++,
                               .layer = rb.GetObject().Layer(),
                               .dynamic = !kinematic,
                               .inWorld = true};
    body.setUserPointer(&rb.handle_);
    body.setSleepingThresholds(0.1f, 0.1f);
    rb.ApplySettings();
    world.addRigidBody(&body, GroupOf(rb.handle_.layer), MaskOf(rb.handle_.layer));
    // Has to follow addRigidBody, which gives the body the world's gravity.
    if (!rb.settings_.useGravity) body.setGravity(btVector3(0, 0, 0));
    if (rebuilt && !kinematic) {
      body.setLinearVelocity(linear);
      body.setAngularVelocity(angular);
    }
    // All three poses start out equal, so PreStep sees no teleport and Interpolate has nothing to
    // blend from an older place.
    rb.writtenPosition_ = rb.previousPosition_ = rb.currentPosition_ = pose.position;
    rb.writtenRotation_ = rb.previousRotation_ = rb.currentRotation_ = pose.rotation;
    rb.dirty_ = false;
    // The old vehicle went with the old body, so the wheels need a new one. SyncStructure handles
    // that right after this call.
    rb.wheelsDirty_ = true;
  }

  void BuildVehicle(Rigidbody& rb) {
    rb.wheelsDirty_ = false;
    rb.vehicle_.reset();
    rb.wheels_.clear();
    for (WheelCollider* w : wheels)
      if (w->body_ == &rb) rb.wheels_.push_back(w);
    // Indices follow the order of wheels_, which is also the order handed to the vehicle, so they
    // are assigned again whenever the list changes.
    for (std::size_t i = 0; i < rb.wheels_.size(); ++i) rb.wheels_[i]->index_ = static_cast<int>(i);
    if (rb.wheels_.empty() || !rb.body_) return;
    rb.vehicle_ = std::make_unique<WheelVehicle>(rb, world);
    rb.vehicle_->Rebuild(rb.wheels_);
    // PostStep skips sleeping bodies and AfterStep with them, so a body with wheels is kept awake.
    // A rebuilt body starts with the normal state, hence the call on each build.
    rb.body_->setActivationState(DISABLE_DEACTIVATION);
  }

  void SyncStructure() {
    // Cheap when nothing changed, so each query can call it. Work runs from owners to bodies to
    // vehicles, since each stage sets the dirty flags that the next one reads.
    if (!structureDirty) return;
    structureDirty = false;
    for (Collider* c : colliders) {
      Rigidbody* nearest = FindOwner(*c);
      if (c->isTrigger_) {
        // It was solid until now, so its former body has to drop it from the compound.
        if (c->owner_) {
          c->owner_->dirty_ = true;
          c->owner_ = nullptr;
        }
        // A new body also makes the trigger stale, because the handle stores the body and the pair
        // filter uses it to ignore overlaps within one body.
        const bool stale = !c->object_ || c->shapeDirty_ || c->attached_ != nearest ||
                           c->handle_.kind != Kind::Trigger;
        c->attached_ = nearest;
        if (stale) BuildOwnObject(*c, Kind::Trigger);
        continue;
      }
      // Both bodies change shape when a collider moves from one to the other: the old one loses a
      // part and the new one gains it.
      if (nearest != c->owner_) {
        if (c->owner_) c->owner_->dirty_ = true;
        if (nearest) nearest->dirty_ = true;
        c->owner_ = nearest;
      }
      c->attached_ = nearest;
      if (nearest) {
        // Part of a body now, so it must not also stand in the world as a static obstacle inside
        // that body.
        RemoveOwnObject(*c);
        if (c->shapeDirty_) nearest->dirty_ = true;
      } else if (!c->object_ || c->shapeDirty_ || c->handle_.kind != Kind::StaticCollider) {
        BuildOwnObject(*c, Kind::StaticCollider);
      }
    }
    for (WheelCollider* w : wheels) {
      Rigidbody* nearest = FindOwner(*w);
      // Only a change of body matters here; both the body left and the body joined rebuild their
      // wheel lists.
      if (nearest == w->body_) continue;
      if (w->body_) w->body_->wheelsDirty_ = true;
      if (nearest) nearest->wheelsDirty_ = true;
      w->body_ = nearest;
    }
    for (Rigidbody* rb : bodies) {
      // Body first: BuildBody sets wheelsDirty_, so the vehicle is then built on the new body in
      // the same pass.
      if (rb->dirty_) BuildBody(*rb);
      if (rb->wheelsDirty_) BuildVehicle(*rb);
    }
  }

  // --- stepping ----------------------------------------------------------------------
  void UpdateFilter(btCollisionObject& object, PhysicsHandle& handle, int layer) {
    handle.layer = layer;
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
      // Changing the two fields alone would leave pairs cached under the old filter. Refreshing
      // the proxy drops them and lets the new masks decide again.
      proxy->m_collisionFilterGroup = GroupOf(layer);
      proxy->m_collisionFilterMask = MaskOf(layer);
      world.refreshBroadphaseProxy(&object);
    }
  }

  void PreStep(float dt) {
    // Carries changes made by game code since the last step into Bullet. Layers are compared each
    // time, as nothing announces that an object changed layer.
    for (Rigidbody* rb : bodies) {
      if (!rb->body_) continue;
      btRigidBody& body = *rb->body_;
      const int layer = rb->GetObject().Layer();
      if (layer != rb->handle_.layer) UpdateFilter(body, rb->handle_, layer);
      const Pose pose = ObjectPose(rb->GetObject());
      if (rb->settings_.isKinematic) {
        // A requested target wins over the object's own transform and counts for one step only;
        // without one, the body follows the object.
        const glm::vec3 position = rb->kinematicTarget_.value_or(pose.position);
        const glm::quat rotation = rb->kinematicRotation_.value_or(pose.rotation);
        rb->kinematicTarget_.reset();
        rb->kinematicRotation_.reset();
        body.setWorldTransform(ToBt(position + rotation * rb->com_, rotation));
      } else if (pose.position != rb->writtenPosition_ || pose.rotation != rb->writtenRotation_) {
        const btTransform transform = ToBt(pose.position + pose.rotation * rb->com_, pose.rotation);
        body.setWorldTransform(transform);
        body.setInterpolationWorldTransform(transform);
        // A sleeping body would otherwise hang at the new place without falling.
        body.activate(true);
        world.updateSingleAabb(&body);
        // Previous and current both jump, so Interpolate does not draw the object sliding across
        // the teleport.
        rb->writtenPosition_ = rb->previousPosition_ = rb->currentPosition_ = pose.position;
        rb->writtenRotation_ = rb->previousRotation_ = rb->currentRotation_ = pose.rotation;
      }
      // Kept for PointVelocity: after the step the solver has already changed these velocities,
      // and the speed of the impact is gone.
      rb->preStepVelocity_ = ToGlm(body.getLinearVelocity());
      rb->preStepAngular_ = ToGlm(body.getAngularVelocity());
      if (rb->vehicle_) rb->vehicle_->BeforeStep(dt);
    }
    for (Collider* c : triggers) {
      const int layer = c->GetObject().Layer();
      if (layer != c->handle_.layer) UpdateFilter(*c->object_, c->handle_, layer);
      const Pose pose = ColliderPose(*c);
      // Triggers that did not move are left alone. No bounds update is needed after a move, since
      // triggers are always active and Bullet refreshes them during the step.
      if (pose.position == c->syncedPosition_ && pose.rotation == c->syncedRotation_) continue;
      c->object_->setWorldTransform(ToBt(pose.position, pose.rotation));
      c->syncedPosition_ = pose.position;
      c->syncedRotation_ = pose.rotation;
    }
  }

  void PostStep() {
    for (Rigidbody* rb : bodies) {
      if (!rb->body_) continue;
      const btRigidBody& body = *rb->body_;
      // A sleeping dynamic body has not moved, so its object is left as it is. Kinematic bodies
      // are written regardless, so that a requested target reaches the object.
      if (!rb->settings_.isKinematic && !body.isActive()) continue;
      const btTransform& t = body.getWorldTransform();
      const glm::quat rotation = ToGlm(t.getRotation());
      // Takes off the centre of mass offset that BuildBody added: a body at y = 2.5 with com_ (0,
      // 0.5, 0) gives y = 2 for the object.
      const Pose pose{ToGlm(t.getOrigin()) - rotation * rb->com_, rotation};
      rb->previousPosition_ = rb->currentPosition_;
      rb->previousRotation_ = rb->currentRotation_;
      WriteObjectPose(rb->GetObject(), pose, rb->writtenPosition_, rb->writtenRotation_);
      rb->currentPosition_ = rb->writtenPosition_;
      rb->currentRotation_ = rb->writtenRotation_;
      if (rb->vehicle_) rb->vehicle_->AfterStep();
    }
  }

  void Interpolate() {
    const Time& time = self.GetScene().GetEngine().GetTime();
    const double span = time.FixedDeltaTime();
    // How far the frame is between two steps: with a fixed step of 0.02 s and 0.005 s since the
    // last one, alpha is 0.25. Clamping stops objects from running past the latest pose when a
    // step is late.
    const float alpha = span > 0.0
                            ? static_cast<float>(std::clamp(
                                  (time.TimeSinceStart() - time.FixedTime()) / span, 0.0, 1.0))
                            : 1.f;
    for (Rigidbody* rb : bodies) {
      if (!rb->body_ || !rb->settings_.interpolate || rb->settings_.isKinematic) continue;
      const Pose pose{glm::mix(rb->previousPosition_, rb->currentPosition_, alpha),
                      glm::slerp(rb->previousRotation_, rb->currentRotation_, alpha)};
      // Moves the visible object only, the Bullet body stays put. Recording the pose as written
      // keeps the next PreStep from taking the blend for a teleport.
      WriteObjectPose(rb->GetObject(), pose, rb->writtenPosition_, rb->writtenRotation_);
    }
  }

  // --- contacts ----------------------------------------------------------------------
  std::vector<Contact> CollectContacts() const {
    // Turns Bullet's manifolds into one entry per pair of handles. A manifold can exist for
    // objects that are merely near each other, so empty ones and those without real contact are
    // dropped.
    std::vector<Contact> out;
    std::unordered_map<std::uint64_t, std::size_t> index;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int n = m->getNumContacts();
      if (n == 0) continue;
      const PhysicsHandle* h0 = HandleOf(m->getBody0());
      const PhysicsHandle* h1 = HandleOf(m->getBody1());
      if (!h0 || !h1 || !h0->inWorld || !h1->inWorld) continue;
      const bool trigger = h0->kind == Kind::Trigger || h1->kind == Kind::Trigger;
      int deepest = 0;
      float impulse = 0.f;
      for (int p = 0; p < n; ++p) {
        // The impulse is summed over all points, while position and normal come from the deepest
        // point only.
        impulse += m->getContactPoint(p).getAppliedImpulse();
        if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance())
          deepest = p;
      }
      const btManifoldPoint& point = m->getContactPoint(deepest);
      // A gap of 0.01 still counts as touching for solids, within the slop of 0.02, but not for a
      // trigger, which needs a real overlap.
      if (point.getDistance() > (trigger ? 0.f : kContactSlop)) continue;

      // Side a is always the lower id, so a pair looks the same in each step even if Bullet swaps
      // its bodies. Part indices and normal are swapped along with it.
      const bool swap = h0->id > h1->id;
      Contact c;
      c.key = PairKey(h0->id, h1->id);
      c.a = swap ? h1 : h0;
      c.b = swap ? h0 : h1;
      c.colliderA = PartOf(*c.a, swap ? point.m_index1 : point.m_index0);
      c.colliderB = PartOf(*c.b, swap ? point.m_index0 : point.m_index1);
      c.trigger = trigger;
      c.point = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
      // Bullet's normal points from body1 towards body0.
      c.normalOnB = swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
      c.impulse = impulse;
      c.deepest = point.getDistance();
      c.count = n;
      auto [it, fresh] = index.emplace(c.key, out.size());
      if (fresh) {
        out.push_back(c);
        continue;
      }
      Contact& merged = out[it->second];  // a compound meets the same body once per part
      merged.impulse += c.impulse;
      merged.count += c.count;
      if (c.deepest < merged.deepest) {
        // The totals are saved first because the assignment overwrites them. Parts with impulses 3
        // and 5 at distances -0.01 and -0.03 merge into impulse 8 with the geometry of the second.
        const float total = merged.impulse;
        const int count = merged.count;
        merged = c;
        merged.impulse = total;
        merged.count = count;
      }
    }
    return out;
  }

  static bool StillThere(const Contact& c) {
    // A hook may disable or remove either side, so this is asked again before each further call. A
    // null collider is allowed, as a body without colliders has no part to name.
    return c.a->inWorld && c.b->inWorld && (!c.colliderA || c.colliderA->world_) &&
           (!c.colliderB || c.colliderB->world_);
  }

  static Object* BodyObject(const PhysicsHandle& h) {
    if (h.body) return &h.body->GetObject();
    return h.collider ? &h.collider->GetObject() : nullptr;
  }

  // The objects told about one side of a pair: the collider's object and its body's.
  static std::vector<Object*> SideObjects(const PhysicsHandle& h, Collider* part) {
    std::vector<Object*> out;
    if (part) out.push_back(&part->GetObject());
    // A collider on a child object reports to the child and to the body's object. When both are
    // the same object it is listed once, so its hooks do not run twice.
    if (h.body && (!part || &h.body->GetObject() != &part->GetObject()))
      out.push_back(&h.body->GetObject());
    return out;
  }

  static glm::vec3 PointVelocity(const PhysicsHandle& h, const glm::vec3& point) {
    if (h.kind != Kind::Body || !h.body->body_) return glm::vec3(0.f);
    const glm::vec3 com = ToGlm(h.body->body_->getCenterOfMassPosition());
    // Adds the spin to the linear velocity: turning at (0, 0, 2), a point 1 unit along +x from the
    // centre of mass moves at (0, 2, 0). Static colliders and triggers count as standing still.
    return h.body->preStepVelocity_ + glm::cross(h.body->preStepAngular_, point - com);
  }

  Collision MakeCollision(const Contact& c, bool forA) const {
    const PhysicsHandle& mine = forA ? *c.a : *c.b;
    const PhysicsHandle& other = forA ? *c.b : *c.a;
    Collision out;
    out.collider = forA ? c.colliderB : c.colliderA;
    out.thisCollider = forA ? c.colliderA : c.colliderB;
    out.rigidbody = other.kind == Kind::Body ? other.body : nullptr;
    out.object = other.kind == Kind::Body ? &other.body->GetObject()
                                          : (out.collider ? &out.collider->GetObject() : nullptr);
    out.point = ToGlm(c.point);
    // Points from b to a, which for a is already "from the other towards this one"; b gets it
    // reversed. The impulse follows the normal, so the two sides receive opposite pushes.
    const glm::vec3 normal = ToGlm(c.normalOnB);
    out.normal = forA ? normal : -normal;
    out.impulse = out.normal * c.impulse;
    // Running at (3, 0, 0) into a static wall gives (-3, 0, 0), the wall's approach as seen from
    // the moving object.
    out.relativeVelocity = PointVelocity(other, out.point) - PointVelocity(mine, out.point);
    out.contactCount = c.count;
    return out;
  }

  void Tell(const Contact& c, ContactPhase phase) {
    if (!StillThere(c)) return;
    // Each side of a trigger pair is told about the collider on the other side, whichever of the
    // two is the trigger.
    if (c.trigger) {
      const auto notify = [&](const PhysicsHandle& side, Collider* part, Collider* other) {
        if (!other) return;
        for (Object* object : SideObjects(side, part))
          for (CollisionListener* l : ListenersOf(object)) {
            if (!StillThere(c)) return;
            if (phase == ContactPhase::Enter)
              l->OnTriggerEnter(*other);
            else if (phase == ContactPhase::Stay)
              l->OnTriggerStay(*other);
            else
              l->OnTriggerExit(*other);
          }
      };
      notify(*c.a, c.colliderA, c.colliderB);
      notify(*c.b, c.colliderB, c.colliderA);
    } else {
      for (const bool forA : {true, false}) {
        // Built separately for each side, since normal, impulse, velocity and the meaning of
        // "other" all flip.
        const Collision collision = MakeCollision(c, forA);
        for (Object* object : SideObjects(forA ? *c.a : *c.b, forA ? c.colliderA : c.colliderB))
          for (CollisionListener* l : ListenersOf(object)) {
            if (!StillThere(c)) return;
            if (phase == ContactPhase::Enter)
              l->OnCollisionEnter(collision);
            else if (phase == ContactPhase::Stay)
              l->OnCollisionStay(collision);
            else
              l->OnCollisionExit(collision);
          }
      }
    }
    // The world's event is skipped if a hook has just removed one of the two.
    if (StillThere(c))
      self.contacts.Raise(ContactEvent{phase, c.trigger, c.colliderA, c.colliderB});
  }

  void DeliverContacts() {
    std::vector<Contact> now = CollectContacts();
    // Hooks run over local copies while `previous` already holds the new contacts. A hook that
    // removes a collider can thus purge `previous` without breaking the loops below.
    std::vector<Contact> before = std::move(previous);
    previous = now;  // what the next step compares against; removals purge it
    std::unordered_set<std::uint64_t> beforeKeys, nowKeys;
    for (const Contact& c : before) beforeKeys.insert(c.key);
    for (const Contact& c : now) nowKeys.insert(c.key);
    // A key found in both sets is Stay, only in the new one Enter, only in the old one Exit. Enter
    // and Stay for the whole step come before any Exit.
    for (const Contact& c : now)
      Tell(c, beforeKeys.contains(c.key) ? ContactPhase::Stay : ContactPhase::Enter);
    for (const Contact& c : before)
      if (!nowKeys.contains(c.key)) Tell(c, ContactPhase::Exit);
  }
};

// ---------------------------------------------------------------------------------------
// Query callbacks: layer mask and trigger filter, per compound part.
namespace {

struct QueryFilter {
  std::uint32_t mask = kAllLayers;
  bool triggers = false;
};

struct QueryAccess {
  // The exact test, made once the part that was hit is known. It reads the collider's current
  // layer and trigger flag, and null means the hit is ignored.
  static Collider* Accept(const QueryFilter& filter, const btCollisionObject* object, int part) {
    const PhysicsHandle* h = HandleOf(object);
    if (!h || !h->inWorld) return nullptr;
    Collider* collider = PartOf(*h, part);
    if (!collider) return nullptr;
    if (collider->IsTrigger() && !filter.triggers) return nullptr;
    if (!(LayerBit(collider->GetObject().Layer()) & filter.mask)) return nullptr;
    return collider;
  }
  static bool MayAccept(const QueryFilter& filter, const btCollisionObject* object) {
    const PhysicsHandle* h = HandleOf(object);
    if (!h || !h->inWorld) return false;
    if (h->kind == Kind::Trigger && !filter.triggers) return false;
    // Parts of a body may sit on different layers, so a body passes here and Accept decides for
    // the part. Other objects have a single layer and can be ruled out early.
    if (h->kind != Kind::Body && !(LayerBit(h->layer) & filter.mask)) return false;
    return true;
  }
};

int PartIndex(const btCollisionWorld::LocalShapeInfo* info) {
  // For a compound this is the child index. For a static mesh it is a triangle number, which
  // PartOf ignores because only bodies have parts.
  return info ? info->m_triangleIndex : 0;
}

RaycastHit MakeHit(Collider& collider, const btVector3& point, const btVector3& normal,
                   float distance) {
  RaycastHit hit;
  hit.collider = &collider;
  hit.object = &collider.GetObject();
  hit.rigidbody = collider.AttachedRigidbody();
  hit.point = ToGlm(point);
  // A zero normal cannot be normalised, so it is replaced by straight up.
  hit.normal = ToGlm(normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized());
  hit.distance = distance;
  hit.layer = collider.GetObject().Layer();
  return hit;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on huge boxes
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = QueryAccess::Accept(filter, r.m_collisionObject, PartIndex(r.m_localShapeInfo));
    // Returning the fraction unchanged leaves the search range as it was, so a rejected collider
    // does not hide what lies behind it.
    if (!c) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  Collider* collider = nullptr;
};

struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(const btVector3& from, const btVector3& to, QueryFilter f)
      : from(from), to(to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  // Gathers hits without shortening the ray. Nothing is merged, so a mesh crossed at several
  // triangles can appear more than once.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = QueryAccess::Accept(filter, r.m_collisionObject, PartIndex(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 point(0, 0, 0);
    point.setInterpolate3(from, to, r.m_hitFraction);
    hits.push_back({c, point, normal, r.m_hitFraction});
    return m_closestHitFraction;  // keep looking
  }
  struct Hit {
    Collider* collider;
    btVector3 point, normal;
    float fraction;
  };
  btVector3 from, to;
  QueryFilter filter;
  std::vector<Hit> hits;
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = QueryAccess::Accept(filter, r.m_hitCollisionObject, part);
    if (!c) return m_closestHitFraction;
    collider = c;
    // The base class stores the point, normal and fraction; `collider` is set beside them so both
    // describe the same hit.
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  Collider* collider = nullptr;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  explicit Overlaps(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are close but apart; only touching or overlapping ones
    // count.
    if (p.getDistance() > 0.f) return 0.f;
    const btCollisionObject* o0 = w0->getCollisionObject();
    // Bullet may hand over the two objects in either order. The probe is the one without a handle,
    // so the other side is looked up.
    const bool firstIsQuery = HandleOf(o0) == nullptr;
    Collider* c = QueryAccess::Accept(filter, firstIsQuery ? w1->getCollisionObject() : o0,
                                      firstIsQuery ? index1 : index0);
    // Several contact points can name the same collider, which is listed once.
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0.f;
  }
  QueryFilter filter;
  std::vector<Collider*> found;
};

bool ValidRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
  // Rejects directions of length 1e-6 or less, which cannot be normalised reliably. An infinite
  // maxDistance is accepted and capped later.
  return bt::Finite(origin) && bt::Finite(direction) && glm::dot(direction, direction) > 1e-12f &&
         !std::isnan(maxDistance) && maxDistance > 0.f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the world; anything left is detached here.
  for (Rigidbody* rb : impl_->bodies) {
    // Bullet objects leave while the world still exists, and clearing world_ stops a component
    // destroyed later from calling back into it.
    impl_->RemoveBodyObjects(*rb);
    rb->world_ = nullptr;
  }
  for (Collider* c : impl_->colliders) {
    impl_->RemoveOwnObject(*c);
    c->world_ = nullptr;
  }
  for (WheelCollider* w : impl_->wheels) w->body_ = nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
  // Written this way so that NaN is refused along with zero and negative steps.
  if (!(dt > 0.f)) return;
  impl_->SyncStructure();
  impl_->PreStep(dt);
  // Wheels act before the integration, so a car at rest reads no velocity: the springs'
  // push and gravity cancel within the step.
  for (Rigidbody* rb : impl_->bodies)
    if (rb->vehicle_) rb->vehicle_->updateVehicle(dt);
  // With 0 substeps allowed, Bullet takes one step of exactly dt instead of gathering time for its
  // own fixed step.
  impl_->world.stepSimulation(dt, 0);
  impl_->PostStep();
  ++impl_->steps;
  // Comes last, so hooks see objects at their new poses and may change the structure, which is
  // rebuilt before the next step or query.
  impl_->DeliverContacts();
}

void PhysicsWorld::Update(float) {
  impl_->Interpolate();
}

glm::vec3 PhysicsWorld::Gravity() const {
  return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!bt::Finite(gravity)) return;
  impl_->world.setGravity(ToBt(gravity));
  // Bullet hands the new gravity to its bodies, including those that opted out, so theirs is set
  // back to zero.
  for (Rigidbody* rb : impl_->bodies)
    if (rb->body_ && !rb->settings_.useGravity) rb->body_->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Warning("IgnoreLayerCollision: layer out of range ", a, ", ", b);
    return;
  }
  // Both directions are changed: ignoring layers 3 and 5 clears bit 5 of masks[3] and bit 3 of
  // masks[5].
  auto& masks = impl_->masks;
  if (ignore) {
    masks[a] &= ~LayerBit(b);
    masks[b] &= ~LayerBit(a);
  } else {
    masks[a] |= LayerBit(b);
    masks[b] |= LayerBit(a);
  }
  // Bullet keeps a copy of the masks in each proxy, so existing objects are filtered anew at once.
  // The layer itself is not re-read here.
  for (Rigidbody* rb : impl_->bodies)
    if (rb->body_) impl_->UpdateFilter(*rb->body_, rb->handle_, rb->handle_.layer);
  for (Collider* c : impl_->colliders)
    if (c->object_) impl_->UpdateFilter(*c->object_, c->handle_, c->handle_.layer);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return !(impl_->masks[a] & LayerBit(b));
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) const {
  return (layer >= 0 && layer < kLayerCount) ? impl_->masks[layer] : 0u;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers) const {
  if (!ValidRay(origin, direction, maxDistance)) return std::nullopt;
  // A collider added or resized just before the call is already found. Objects that were only
  // moved are picked up by the next step, or by SyncColliderTransform.
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  ClosestRay callback(from, to, {layerMask, triggers == QueryTriggers::Collide});
  bt::CastRay(impl_->world, from, to, callback);
  if (!callback.hasHit() || !callback.collider) return std::nullopt;
  // The direction was normalised, so the fraction times the length is a world distance: direction
  // (0, -2, 0), length 10 and fraction 0.3 give 3.
  return MakeHit(*callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction * length);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask,
                                                 QueryTriggers triggers) const {
  std::vector<RaycastHit> out;
  if (!ValidRay(origin, direction, maxDistance)) return out;
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  AllRays callback(from, to, {layerMask, triggers == QueryTriggers::Collide});
  bt::CastRay(impl_->world, from, to, callback);
  // Bullet reports hits in no useful order. The stable sort puts the nearest first and keeps equal
  // distances in the order they came.
  std::stable_sort(callback.hits.begin(), callback.hits.end(),
                   [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
  for (const auto& h : callback.hits)
    out.push_back(MakeHit(*h.collider, h.point, h.normal, h.fraction * length));
  return out;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) const {
  if (!ValidRay(origin, direction, maxDistance) || !(radius > 0.f)) return std::nullopt;
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  btSphereShape sphere(radius);
  ClosestSweep callback(from, to, {layerMask, triggers == QueryTriggers::Collide});
  impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), callback);
  if (!callback.hasHit() || !callback.collider) return std::nullopt;
  // The distance is the path of the sphere's centre, not the gap to the hit point: radius 0.5
  // dropped from y = 5 onto ground at y = 0 gives 4.5.
  return MakeHit(*callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction * length);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) const {
  if (!bt::Finite(center) || !(radius > 0.f) || !std::isfinite(radius)) return {};
  impl_->SyncStructure();
  btSphereShape sphere(radius);
  // The probe is never added to the world and has no user pointer, which is how the callback tells
  // it from real objects.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Overlaps callback({layerMask, triggers == QueryTriggers::Collide});
  impl_->world.contactTest(&probe, callback);
  return callback.found;
}

std::uint64_t PhysicsWorld::StepCount() const {
  return impl_->steps;
}
std::size_t PhysicsWorld::BodyCount() const {
  return impl_->bodies.size();
}
std::size_t PhysicsWorld::ColliderCount() const {
  return impl_->colliders.size();
}
std::size_t PhysicsWorld::VehicleCount() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                    [](const Rigidbody* rb) { return rb->vehicle_ != nullptr; }));
}

std::uint64_t PhysicsWorld::StateHash() const {
  std::uint64_t hash = 1469598103934665603ull;
  // Goes through bodies in registration order, so two worlds match only if their bodies were also
  // added in the same order. Wheel spin is included because the Bullet body does not hold it.
  for (const Rigidbody* rb : impl_->bodies) {
    if (!rb->body_) continue;
    const btRigidBody& body = *rb->body_;
    HashVector(hash, body.getWorldTransform().getOrigin());
    const btQuaternion q = body.getWorldTransform().getRotation();
    HashFloat(hash, q.x());
    HashFloat(hash, q.y());
    HashFloat(hash, q.z());
    HashFloat(hash, q.w());
    HashVector(hash, body.getLinearVelocity());
    HashVector(hash, body.getAngularVelocity());
    for (const WheelCollider* w : rb->wheels_) HashFloat(hash, w->AngularVelocity());
  }
  return hash;
}

void PhysicsWorld::SyncStructure() {
  impl_->SyncStructure();
}

// --- registration -------------------------------------------------------------------------
void PhysicsWorld::AddCollider(Collider& collider) {
  // Adding twice does nothing, so a collider cannot end up in a compound twice.
  if (std::find(impl_->colliders.begin(), impl_->colliders.end(), &collider) !=
      impl_->colliders.end())
    return;
  impl_->colliders.push_back(&collider);
  collider.world_ = this;
  collider.shapeDirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  impl_->RemoveOwnObject(collider);
  // The body is rebuilt without this part at the next structure pass. A static collider or trigger
  // has already left the world through RemoveOwnObject.
  if (collider.owner_) collider.owner_->dirty_ = true;
  collider.owner_ = nullptr;
  collider.attached_ = nullptr;
  collider.world_ = nullptr;
  impl_->PurgeContacts(&collider);
  std::erase(impl_->colliders, &collider);
  impl_->structureDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  collider.shapeDirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::SyncColliderTransform(Collider& collider) {
  // Its place inside the compound is fixed when the body is built, so moving it means building the
  // body again.
  if (collider.owner_) {
    collider.owner_->dirty_ = true;
    impl_->structureDirty = true;
    return;
  }
  if (!collider.object_) return;
  const int layer = collider.GetObject().Layer();
  // PreStep watches the layers of bodies and triggers only, so a static collider picks up a new
  // layer here.
  if (layer != collider.handle_.layer)
    impl_->UpdateFilter(*collider.object_, collider.handle_, layer);
  const Pose pose = ColliderPose(collider);
  collider.object_->setWorldTransform(ToBt(pose.position, pose.rotation));
  collider.syncedPosition_ = pose.position;
  collider.syncedRotation_ = pose.rotation;
  // Static objects are inactive and Bullet does not refresh their bounds, so without this rays and
  // bodies would miss the new place.
  impl_->world.updateSingleAabb(collider.object_.get());
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), &body) != impl_->bodies.end()) return;
  impl_->bodies.push_back(&body);
  body.world_ = this;
  body.dirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  impl_->RemoveBodyObjects(body);
  body.body_.reset();
  body.compound_.reset();
  // Frees the colliders at once; the next structure pass gives them to a body further up or makes
  // them static.
  for (Collider* c : impl_->colliders) {
    if (c->owner_ == &body) c->owner_ = nullptr;
    if (c->attached_ == &body) {
      c->attached_ = nullptr;
      c->shapeDirty_ = true;  // a trigger that rode with it is rebuilt on its own
    }
  }
  for (WheelCollider* w : body.wheels_) {
    w->body_ = nullptr;
    w->index_ = -1;
  }
  body.wheels_.clear();
  body.colliders_.clear();
  body.world_ = nullptr;
  std::erase(impl_->bodies, &body);
  impl_->structureDirty = true;
}

// The rebuild waits for the next structure pass, so several changes in one frame cost one rebuild.
void PhysicsWorld::BodyChanged(Rigidbody& body) {
  body.dirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &wheel) != impl_->wheels.end()) return;
  impl_->wheels.push_back(&wheel);
  // The wheel has no body yet; SyncStructure looks for the nearest one above it.
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
  // Flagged before the pointer is cleared, because afterwards nothing would lead to the body whose
  // vehicle has to lose this wheel.
  if (wheel.body_) wheel.body_->wheelsDirty_ = true;
  wheel.body_ = nullptr;
  wheel.index_ = -1;
  wheel.grounded_ = false;
  std::erase(impl_->wheels, &wheel);
  impl_->structureDirty = true;
}

}  // namespace gh
