// PhysicsWorld's structure: Bullet objects built from the colliders, bodies and wheels as
// they come, go and change, and the broadphase filter that keeps a body's parts apart.
#include <algorithm>

#include "platform/core/Object.h"
#include "platform/physics/BoxListCollider.h"
#include "platform/physics/PhysicsWorld_local.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelVehicle.h"

namespace gh {

using bt::ToBt;
using physics_world::ColliderPose;
using physics_world::HandleOf;
using physics_world::ObjectPose;
using physics_world::Pose;
using Kind = PhysicsHandle::Kind;

namespace {

// Works in one direction, from trigger to body, so PairAllowed asks it both ways round.
bool IgnoresKinematic(const PhysicsHandle& trigger, const PhysicsHandle& other) {
  return trigger.ignoresKinematic && other.kind == Kind::Body && !other.dynamic;
}

// At least one side belongs to a body, never two parts of one body, and solid pairs need a
// moving side.
bool PairAllowed(const PhysicsHandle& a, const PhysicsHandle& b) {
  // A trigger's handle carries the body it is attached to, so this also keeps a trigger from
  // reacting to its own body.
  if (a.body && a.body == b.body) return false;
  if (!a.body && !b.body) return false;
  const bool trigger = a.kind == Kind::Trigger || b.kind == Kind::Trigger;
  if (IgnoresKinematic(a, b) || IgnoresKinematic(b, a)) return false;
  // Trigger handles are not dynamic, hence the separate flag. A dynamic body meets a static
  // collider, while two kinematic bodies, or a kinematic body and a static collider, are left out.
  return trigger || a.dynamic || b.dynamic;
}

}  // namespace

// Installing a filter callback replaces Bullet's default group and mask test, so that test is
// repeated here first. Both sides must accept the other's layer.
bool physics_world::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                        btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const PhysicsHandle* a = HandleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const PhysicsHandle* b = HandleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;  // query objects
  return PairAllowed(*a, *b);
}

// Searches from the component's own object up through its parents and takes the nearest body
// registered with this world. Bodies with another world, or none, are passed over; null means no
// body owns the component.
Rigidbody* PhysicsWorld::Impl::FindOwner(const Component& component) const {
  for (const Object* o = &component.GetObject(); o; o = o->Parent()) {
    for (Rigidbody* rb : o->GetComponents<Rigidbody>())
      if (rb->world_ == &self) return rb;
  }
  return nullptr;
}

// Remembered contacts hold raw pointers to handles and colliders, so those of an object leaving
// the world are dropped. Either kind of address may be given.
void PhysicsWorld::Impl::PurgeContacts(const void* handleOrCollider) {
  std::erase_if(previous, [&](const Contact& c) {
    return c.a == handleOrCollider || c.b == handleOrCollider || c.colliderA == handleOrCollider ||
           c.colliderB == handleOrCollider;
  });
}

// Does nothing for a collider without an object of its own, so callers need not check first.
void PhysicsWorld::Impl::RemoveOwnObject(Collider& c) {
  if (!c.object_) return;
  // The world keeps a raw pointer, so the object has to leave it before being destroyed.
  world.removeCollisionObject(c.object_.get());
  c.object_.reset();
  c.handle_.inWorld = false;
  PurgeContacts(&c.handle_);
  std::erase(triggers, &c);
}

// Starts from scratch each time, for static colliders and triggers alike. If the collider yields
// no shape it is left without an object, and a later structure sync tries again.
void PhysicsWorld::Impl::BuildOwnObject(Collider& c, Kind kind) {
  RemoveOwnObject(c);
  btCollisionShape* shape = c.Shape(false);
  if (!shape) return;
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(shape);
  const Pose pose = ColliderPose(c);
  object->setWorldTransform(ToBt(pose.position, pose.rotation));
  object->setFriction(c.material_.friction);
  object->setRestitution(c.material_.bounciness);
  // A rebuilt object gets a new id. Only a trigger records a body here; a static collider has
  // none.
  c.handle_ = PhysicsHandle{.kind = kind,
                            .collider = &c,
                            .body = kind == Kind::Trigger ? c.attached_ : nullptr,
                            .id = nextId++,
                            .layer = c.GetObject().Layer(),
                            .dynamic = false,
                            .ignoresKinematic = kind == Kind::Trigger && c.ignoresKinematic_,
                            .inWorld = true};
  c.boundsStale_ = false;
  // Must be set before addCollisionObject, which can already run PairFilter. Without a handle the
  // object would pass for a query object and skip the pair rules.
  object->setUserPointer(&c.handle_);
  if (kind == Kind::Trigger) {
    // Contacts are detected but push nothing.
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet skips a pair when neither side is active, so a sleeping trigger would miss a body
    // asleep inside it.
    object->setActivationState(DISABLE_DEACTIVATION);
    triggers.push_back(&c);
  } else {
    // Triangle meshes have their contacts smoothed over inner edges, walls of boxes over
    // their seams (see SmoothEdgeContact).
    const int type = shape->getShapeType();
    // Bullet calls the contact-added hook just for objects carrying the custom material flag.
    // Other compounds do not get it.
    const bool smoothed = type == TRIANGLE_MESH_SHAPE_PROXYTYPE ||
                          (type == COMPOUND_SHAPE_PROXYTYPE && dynamic_cast<BoxListCollider*>(&c));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (smoothed ? btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : 0));
    object->setActivationState(ISLAND_SLEEPING);
  }
  c.syncedPosition_ = pose.position;
  c.syncedRotation_ = pose.rotation;
  world.addCollisionObject(object.get(), GroupOf(c.handle_.layer), MaskOf(c.handle_.layer));
  world.updateSingleAabb(object.get());
  c.object_ = std::move(object);
}

// Takes the body out of the world but does not destroy it; BuildBody does that itself. The vehicle
// goes first because it was built on this body.
void PhysicsWorld::Impl::RemoveBodyObjects(Rigidbody& rb) {
  rb.vehicle_.reset();
  if (rb.body_) {
    world.removeRigidBody(rb.body_.get());
    rb.handle_.inWorld = false;
    PurgeContacts(&rb.handle_);
  }
}

// An explicit setting wins. Otherwise it averages the parts' centres, weighted by the volume of
// their size boxes: volume 2 at x = 0 and volume 1 at x = 3 give (0*2 + 3*1) / 3 = 1. Without
// parts the result is the object's origin.
glm::vec3 PhysicsWorld::Impl::ComputeCenterOfMass(const Rigidbody& rb,
                                                  const std::vector<Collider*>& parts) const {
  if (rb.settings_.centerOfMass) return *rb.settings_.centerOfMass;
  const Transform& root = rb.GetObject().GetTransform();
  glm::vec3 sum(0.f);
  float total = 0.f;
  for (const Collider* c : parts) {
    const glm::vec3 size = glm::abs(c->LocalSize() * c->GetObject().GetTransform().LossyScale());
    // The floor gives a flat or zero-sized part a tiny weight, so a body made of nothing else
    // still has a total to divide by.
    const float volume = std::max(size.x * size.y * size.z, 1e-6f);
    sum += root.InverseTransformPoint(ColliderPose(*c).position) * volume;
    total += volume;
  }
  return total > 0.f ? sum / total : glm::vec3(0.f);
}

// One sphere shared by all bodies without colliders. Compounds do not own their children, so no
// body frees it.
btCollisionShape* PhysicsWorld::Impl::PlaceholderShape() {
  static btSphereShape sphere(0.05f);
  return &sphere;
}

// Replaces the Bullet body and its compound entirely, keeping the velocity of a body that already
// existed unless it is now kinematic.
void PhysicsWorld::Impl::BuildBody(Rigidbody& rb) {
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  const bool rebuilt = rb.body_ != nullptr;
  if (rebuilt) {
    // The velocities have to be read before the old body is destroyed below.
    rb.SettleVelocity();
    linear = rb.body_->getLinearVelocity();
    angular = rb.body_->getAngularVelocity();
  }
  RemoveBodyObjects(rb);
  // The body points at the compound's shape, so it is released first.
  rb.body_.reset();
  rb.compound_.reset();

  rb.colliders_.clear();
  for (Collider* c : colliders)
    if (c->owner_ == &rb) rb.colliders_.push_back(c);

  const Pose pose = ObjectPose(rb.GetObject());
  const glm::quat inverseRotation = glm::inverse(pose.rotation);
  rb.com_ = ComputeCenterOfMass(rb, rb.colliders_);
  rb.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.colliders_.size()));
  // Children are added in the order of colliders_, since PartOf uses a hit's child index to look
  // up the collider in that same order.
  for (Collider* c : rb.colliders_) {
    btCollisionShape* shape = c->Shape(true);
    const Pose part = ColliderPose(*c);
    // Bullet puts a body's origin at its centre of mass, so parts are placed relative to it.
    // Unrotated, a part at x = 3 on a body at x = 1 with com_ 0.5 lands at 1.5.
    const glm::vec3 local = inverseRotation * (part.position - pose.position) - rb.com_;
    rb.compound_->addChildShape(ToBt(local, inverseRotation * part.rotation), shape);
  }
  if (rb.colliders_.empty())
    rb.compound_->addChildShape(btTransform::getIdentity(), PlaceholderShape());

  const bool kinematic = rb.settings_.isKinematic;
  // Zero mass makes a Bullet body immovable by forces, which suits a kinematic one. The floor
  // stops a dynamic body set to zero mass from becoming that.
  const float mass = kinematic ? 0.f : std::max(rb.settings_.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0.f) rb.compound_->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb.compound_.get(), inertia);
  // A Bullet body has a single friction and restitution, so the first collider's material speaks
  // for all parts.
  if (!rb.colliders_.empty()) {
    info.m_friction = rb.colliders_.front()->material_.friction;
    info.m_restitution = rb.colliders_.front()->material_.bounciness;
  }
  rb.body_ = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *rb.body_;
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
  // addRigidBody gives the body the world's gravity, so clearing it has to come afterwards.
  if (!rb.settings_.useGravity) body.setGravity(btVector3(0, 0, 0));
  if (rebuilt && !kinematic) {
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
  }
  // All remembered poses start equal, leaving no older pose to blend from.
  rb.writtenPosition_ = rb.previousPosition_ = rb.currentPosition_ = pose.position;
  rb.writtenRotation_ = rb.previousRotation_ = rb.currentRotation_ = pose.rotation;
  rb.dirty_ = false;
  // The vehicle was dropped with the old body; SyncStructure builds a new one right after this
  // call.
  rb.wheelsDirty_ = true;
  rb.boundsStale_ = rb.velocityStale_ = false;
  // These hold the centre of mass position, unlike the object positions stored above.
  for (auto& p : rb.kinematicPoses_) p = {pose.position + pose.rotation * rb.com_, pose.rotation};
}

void PhysicsWorld::Impl::BuildVehicle(Rigidbody& rb) {
  rb.wheelsDirty_ = false;
  rb.vehicle_.reset();
  rb.wheels_.clear();
  for (WheelCollider* w : wheels)
    if (w->body_ == &rb) rb.wheels_.push_back(w);
  // A wheel's index is its place in wheels_, so it is renumbered whenever the list is.
  for (std::size_t i = 0; i < rb.wheels_.size(); ++i) rb.wheels_[i]->index_ = static_cast<int>(i);
  if (rb.wheels_.empty() || !rb.body_) return;
  rb.vehicle_ = std::make_unique<WheelVehicle>(rb, world);
  rb.vehicle_->Rebuild(rb.wheels_);
  // Keeps a body with wheels from falling asleep.
  rb.body_->setActivationState(DISABLE_DEACTIVATION);
}

// Cheap when nothing changed, which lets every query call it. The collider and wheel passes settle
// ownership and mark bodies; the last pass rebuilds the marked ones, so it must stay last.
void PhysicsWorld::Impl::SyncStructure() {
  if (!structureDirty) return;
  structureDirty = false;
  for (Collider* c : colliders) {
    Rigidbody* nearest = FindOwner(*c);
    if (c->isTrigger_) {
      // A collider that became a trigger leaves its body's compound, so that body needs rebuilding
      // without it.
      if (c->owner_) {
        c->owner_->dirty_ = true;
        c->owner_ = nullptr;
      }
      // A change of attached body also counts, because the handle stores it for the pair rules.
      const bool stale = !c->object_ || c->shapeDirty_ || c->attached_ != nearest ||
                         c->handle_.kind != Kind::Trigger;
      c->attached_ = nearest;
      if (stale) BuildOwnObject(*c, Kind::Trigger);
      continue;
    }
    // Both the body that loses the part and the one that gains it need a new compound.
    if (nearest != c->owner_) {
      if (c->owner_) c->owner_->dirty_ = true;
      if (nearest) nearest->dirty_ = true;
      c->owner_ = nearest;
    }
    c->attached_ = nearest;
    if (nearest) {
      // A part of a body lives in the compound, so an object left from its time as a static
      // collider or trigger must go.
      RemoveOwnObject(*c);
      if (c->shapeDirty_) nearest->dirty_ = true;
    } else if (!c->object_ || c->shapeDirty_ || c->handle_.kind != Kind::StaticCollider) {
      BuildOwnObject(*c, Kind::StaticCollider);
    }
  }
  for (WheelCollider* w : wheels) {
    Rigidbody* nearest = FindOwner(*w);
    if (nearest == w->body_) continue;
    if (w->body_) w->body_->wheelsDirty_ = true;
    if (nearest) nearest->wheelsDirty_ = true;
    w->body_ = nearest;
  }
  for (Rigidbody* rb : bodies) {
    // The order matters: BuildBody sets wheelsDirty_, so the vehicle is recreated on the new body
    // in the same turn.
    if (rb->dirty_) BuildBody(*rb);
    if (rb->wheelsDirty_) BuildVehicle(*rb);
  }
}

}  // namespace gh
