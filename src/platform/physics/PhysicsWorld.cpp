// PhysicsWorld: its settings, stepping, inspection and the components' registration; the
// structure, contacts and queries live in PhysicsWorldStructure/Contacts/Queries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld_local.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelVehicle.h"

namespace gh {

using bt::ToBt;
using bt::ToGlm;
using physics_world::ColliderPose;
using physics_world::ObjectPose;
using physics_world::Pose;

namespace {

// PreStep compares an object's pose exactly with the pair stored here to notice a move made from
// outside, so both the step's result and the interpolated pose of a dynamic body are written
// through this function.
void WriteObjectPose(Object& object, const Pose& pose, glm::vec3& writtenPosition,
                     glm::quat& writtenRotation) {
  Transform& t = object.GetTransform();
  t.SetPosition(pose.position);
  t.SetRotation(pose.rotation);
  // Keep what reads back, so rounding never looks like a teleport.
  writtenPosition = t.Position();
  writtenRotation = t.Rotation();
}

// Xor followed by a multiplication that wraps at 64 bits makes the result depend on the order of
// the bytes as well as on their values.
void HashBytes(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
}

// Metres of air around a moving body (plus a few steps of its travel) or a trigger within
// which a kinematic body takes part in the broadphase; one taking part stops only further out.
constexpr btScalar kRestMargin = 3.f;
// Added to kRestMargin only for a body or trigger that is still active. Near a trigger, a resting
// body wakes once the gap is 3 m or less on every axis, but an active one rests only when the gap
// exceeds 3 + 5 = 8 m on some axis. In between it keeps its state instead of switching every step.
constexpr btScalar kRestHysteresis = 5.f;

// Boxes that merely touch count as overlapping. An inverted box, with min above max, overlaps no
// ordinary one.
bool Overlap(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin,
             const btVector3& bMax) {
  return aMin.x() <= bMax.x() && aMax.x() >= bMin.x() && aMin.y() <= bMax.y() &&
         aMax.y() >= bMin.y() && aMin.z() <= bMax.z() && aMax.z() >= bMin.z();
}

// Hashes the bit pattern, so the smallest rounding difference shows, and 0.0 and -0.0 differ.
void HashFloat(std::uint64_t& hash, float value) {
  HashBytes(hash, &value, sizeof value);
}
void HashVector(std::uint64_t& hash, const btVector3& v) {
  HashFloat(hash, v.x());
  HashFloat(hash, v.y());
  HashFloat(hash, v.z());
}

}  // namespace

// --- stepping ------------------------------------------------------------------------------
void PhysicsWorld::Impl::UpdateFilter(btCollisionObject& object, PhysicsHandle& handle, int layer) {
  // The layer is recorded even without a proxy, since PreStep compares against it to notice a
  // change.
  handle.layer = layer;
  if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = GroupOf(layer);
    proxy->m_collisionFilterMask = MaskOf(layer);
    // Bullet applies the filter when a pair forms, so cached pairs would outlive the new masks.
    // The refresh drops them and makes a new proxy from the two fields just set; pointers to the
    // old proxy are dead afterwards.
    world.refreshBroadphaseProxy(&object);
  }
}

// Carries the scene's state into Bullet before the step: layers, targets of kinematic bodies,
// dynamic bodies moved from outside, and trigger poses. The bodies are expected to be built
// already, which is why FixedStep calls SyncStructure first.
void PhysicsWorld::Impl::PreStep(float dt) {
  for (Rigidbody* rb : bodies) {
    if (!rb->body_) continue;
    btRigidBody& body = *rb->body_;
    const int layer = rb->GetObject().Layer();
    if (layer != rb->handle_.layer) UpdateFilter(body, rb->handle_, layer);
    if (rb->settings_.isKinematic) {
      // Where its object stands is needed only for what no target was given.
      const bool targeted = rb->kinematicTarget_ && rb->kinematicRotation_;
      const Pose pose = targeted ? Pose{} : ObjectPose(rb->GetObject());
      // Either target may be given alone; the missing half then comes from the object's present
      // pose.
      const glm::vec3 position = rb->kinematicTarget_.value_or(pose.position);
      const glm::quat rotation = rb->kinematicRotation_.value_or(pose.rotation);
      // The object takes its target now, exactly: nothing reads it before the step ends, and
      // the step cannot move it elsewhere.
      if (rb->kinematicTarget_) rb->GetTransform().SetPosition(position);
      if (rb->kinematicRotation_) rb->GetTransform().SetRotation(rotation);
      rb->kinematicTarget_.reset();
      rb->kinematicRotation_.reset();
      // Bullet places a body by its centre of mass, the object by its origin. Position (10, 0, 0)
      // with com_ (0, 0.5, 0) and no rotation gives (10, 0.5, 0); PostStep takes the same offset
      // out again for dynamic bodies.
      const glm::vec3 centre = position + rotation * rb->com_;
      body.setWorldTransform(ToBt(centre, rotation));
      // Centre-of-mass poses of the last three steps, newest last: 0 to 1 is the previous step's
      // motion, 1 to 2 is this step's. The shift must run in this order or a pose would be
      // overwritten before it is copied.
      rb->kinematicPoses_[0] = rb->kinematicPoses_[1];
      rb->kinematicPoses_[1] = rb->kinematicPoses_[2];
      rb->kinematicPoses_[2] = {centre, rotation};
      rb->kinematicStep_ = dt;
    } else if (const Pose pose = ObjectPose(rb->GetObject());
               pose.position != rb->writtenPosition_ || pose.rotation != rb->writtenRotation_) {
      // The object no longer stands where the world last wrote it, so something else moved it. The
      // body jumps there and keeps its velocity.
      const btTransform transform = ToBt(pose.position + pose.rotation * rb->com_, pose.rotation);
      body.setWorldTransform(transform);
      body.setInterpolationWorldTransform(transform);
      // A sleeping body would not be integrated and would hang at its new place.
      body.activate(true);
      // RestIdleKinematics reads the bounds from the proxy later in this same pass, so they cannot
      // wait for Bullet's step.
      world.updateSingleAabb(&body);
      // Setting the previous and current pose alike keeps Interpolate from sweeping the object
      // across the jump.
      rb->writtenPosition_ = rb->previousPosition_ = rb->currentPosition_ = pose.position;
      rb->writtenRotation_ = rb->previousRotation_ = rb->currentRotation_ = pose.rotation;
    }
    // Taken ahead of BeforeStep and stepSimulation, so it holds the motion the body came in with,
    // before this step's contacts changed it.
    rb->preStepVelocity_ = ToGlm(body.getLinearVelocity());
    rb->preStepAngular_ = ToGlm(body.getAngularVelocity());
    if (rb->vehicle_) rb->vehicle_->BeforeStep(dt);
  }
  for (Collider* c : triggers) {
    const int layer = c->GetObject().Layer();
    if (layer != c->handle_.layer) UpdateFilter(*c->object_, c->handle_, layer);
    const Pose pose = ColliderPose(*c);
    // Both sides come from the same computation, so an exact comparison is enough to skip triggers
    // that stand still.
    if (pose.position == c->syncedPosition_ && pose.rotation == c->syncedRotation_) continue;
    c->object_->setWorldTransform(ToBt(pose.position, pose.rotation));
    c->syncedPosition_ = pose.position;
    c->syncedRotation_ = pose.rotation;
  }
  // Has to come last: it needs this step's transforms, and UpdateFilter above may have replaced
  // proxies it reads.
  RestIdleKinematics(dt);
}

// Collects the widened bounds of everything that could pair with a kinematic body, dynamic and
// wheeled bodies first and triggers after them. Each kinematic body without wheels is then tested
// against that list and woken, left active or put to rest.
void PhysicsWorld::Impl::RestIdleKinematics(float dt) {
  // Only dynamic bodies, bodies on wheels and triggers make pairs with a kinematic body, so
  // one far from all of them needs no broadphase work: it rests in Bullet (no bounds update),
  // its velocity worked out only when read. Traffic far from the player.
  movers.clear();
  for (const Rigidbody* rb : bodies) {
    if (!rb->body_ || (rb->settings_.isKinematic && !rb->vehicle_)) continue;
    const btBroadphaseProxy* proxy = rb->body_->getBroadphaseHandle();
    if (!proxy) continue;
    // Four steps of travel are added to the margin: at 50 m/s and a step of 0.02 s that is 3 + 50
    // * 0.02 * 4 = 7 m, so a fast body wakes others before it reaches them.
    const btScalar reach = kRestMargin + rb->body_->getLinearVelocity().length() * dt * 4.f;
    const btVector3 r(reach, reach, reach);
    movers.push_back({proxy->m_aabbMin - r, proxy->m_aabbMax + r});
  }
  // Kept as a count because the list grows below and may move in memory. It marks where the bodies
  // end, so triggers appended later play no part in RestIdleTriggers.
  const std::size_t bodyMovers = movers.size();
  RestIdleTriggers(bodyMovers);
  // All of them within one box, so most bodies far off need one test.
  Bounds all{btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT),
             btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT)};
  for (const Collider* c : triggers) {
    const btBroadphaseProxy* proxy = c->object_ ? c->object_->getBroadphaseHandle() : nullptr;
    // Such a trigger never pairs with a kinematic body, so it is no reason to keep one awake.
    if (!proxy || c->handle_.ignoresKinematic) continue;
    const btVector3 r(kRestMargin, kRestMargin, kRestMargin);
    movers.push_back({proxy->m_aabbMin - r, proxy->m_aabbMax + r});
  }
  // Without any movers the enclosing box stays inverted, Overlap fails for every body and all of
  // them may rest.
  for (const Bounds& m : movers) {
    all.min.setMin(m.min);
    all.max.setMax(m.max);
  }
  for (Rigidbody* rb : bodies) {
    if (!rb->body_ || !rb->settings_.isKinematic || rb->vehicle_) continue;
    btRigidBody& body = *rb->body_;
    if (!body.getBroadphaseHandle()) continue;
    const bool resting = body.getActivationState() == ISLAND_SLEEPING;
    btVector3 min, max;
    // Worked out from the shape and this step's transform, since a resting body's proxy may still
    // hold bounds from far back.
    body.getCollisionShape()->getAabb(body.getWorldTransform(), min, max);
    const btScalar extra = resting ? 0.f : kRestHysteresis;
    const btVector3 e(extra, extra, extra);
    const bool near = Overlap(min - e, max + e, all.min, all.max) &&
                      std::any_of(movers.begin(), movers.end(), [&](const Bounds& m) {
                        return Overlap(min - e, max + e, m.min, m.max);
                      });
    if (near) {
      if (resting) {
        // Bullet's step works out its velocity from now on; the one it came in with is the
        // last step's.
        rb->velocityStale_ = false;
        glm::vec3 linear, angular;
        // Poses 0 and 1 give the motion of the previous step. Bullet itself derives this step's
        // velocity from the interpolation transform, which was left at pose 1 while the body
        // rested.
        const auto& poses = rb->kinematicPoses_;
        physics_world::KinematicVelocity(poses[0].position, poses[0].rotation, poses[1].position,
                                         poses[1].rotation, dt, linear, angular);
        body.setLinearVelocity(ToBt(linear));
        body.setAngularVelocity(ToBt(angular));
        // PreStep has already copied a velocity that was out of date during the rest, so the
        // copies are corrected here.
        rb->preStepVelocity_ = linear;
        rb->preStepAngular_ = angular;
        // Keeps Bullet from putting the body to sleep by its own rules, so that ISLAND_SLEEPING
        // can stand for the rest decided here.
        body.forceActivationState(DISABLE_DEACTIVATION);
        world.updateSingleAabb(&body);  // before the wheels' rays of this step
        rb->boundsStale_ = false;
      }
      continue;
    }
    // Bullet's plain setActivationState is ignored while the state is DISABLE_DEACTIVATION, hence
    // the forced variant.
    if (!resting) body.forceActivationState(ISLAND_SLEEPING);
    // Bounds left behind where something now moves would pair it with a car long gone.
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (rb->boundsStale_ && std::any_of(movers.begin(), movers.end(), [&](const Bounds& m) {
          return Overlap(proxy->m_aabbMin, proxy->m_aabbMax, m.min, m.max);
        })) {
      world.updateSingleAabb(&body);
      rb->boundsStale_ = false;
    }
    // Its velocity waits until read; Bullet's step leaves it, as it leaves the bounds.
    rb->velocityStale_ = true;
    // Moved along on every resting step. Otherwise the first step after waking would measure the
    // whole distance covered during the rest as one step's motion and report a huge velocity.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    rb->boundsStale_ = true;
    // RefreshRestingBounds tests against this box, because the proxy no longer tells where the
    // body is.
    rb->restingMin_ = ToGlm(min);  // it stays there until the next step places it
    rb->restingMax_ = ToGlm(max);
  }
}

// Expects the first bodyMovers entries of movers to be the widened bounds of bodies. Triggers that
// also react to kinematic bodies are passed over and stay active in the broadphase.
void PhysicsWorld::Impl::RestIdleTriggers(std::size_t bodyMovers) {
  // A trigger that kinematic bodies cannot set off needs no broadphase work while no body
  // moved by physics is near: it rests as an idle kinematic body does. Walkers far off.
  const auto first = movers.begin();
  const auto last = movers.begin() + static_cast<std::ptrdiff_t>(bodyMovers);
  for (Collider* c : triggers) {
    if (!c->handle_.ignoresKinematic || !c->object_) continue;
    btCollisionObject& object = *c->object_;
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) continue;
    const bool resting = object.getActivationState() == ISLAND_SLEEPING;
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    const btScalar extra = resting ? 0.f : kRestHysteresis;
    const btVector3 e(extra, extra, extra);
    const bool near = std::any_of(
        first, last, [&](const Bounds& m) { return Overlap(min - e, max + e, m.min, m.max); });
    if (near) {
      if (resting) {
        object.forceActivationState(DISABLE_DEACTIVATION);
        world.updateSingleAabb(&object);
        c->boundsStale_ = false;
      }
      continue;
    }
    if (!resting) object.forceActivationState(ISLAND_SLEEPING);
    // The old bounds are tested here, not the present ones: a mover that reaches the place the
    // trigger has left would otherwise be paired with it.
    if (c->boundsStale_ && std::any_of(first, last, [&](const Bounds& m) {
          return Overlap(proxy->m_aabbMin, proxy->m_aabbMax, m.min, m.max);
        })) {
      world.updateSingleAabb(&object);
    }
    c->boundsStale_ = true;
    c->restingMin_ = ToGlm(min);
    c->restingMax_ = ToGlm(max);
  }
}

// Brings the broadphase up to date within the given box, so that a lookup there finds resting
// bodies and triggers where they now stand. They are not woken; if they go on resting, the next
// PreStep marks their bounds stale again.
void PhysicsWorld::Impl::RefreshRestingBounds(const btVector3& min, const btVector3& max) {
  for (Rigidbody* rb : bodies) {
    if (!rb->boundsStale_ || !rb->body_) continue;
    if (!Overlap(ToBt(rb->restingMin_), ToBt(rb->restingMax_), min, max)) continue;
    world.updateSingleAabb(rb->body_.get());
    rb->boundsStale_ = false;
  }
  for (Collider* c : triggers) {
    if (!c->boundsStale_ || !c->object_) continue;
    if (!Overlap(ToBt(c->restingMin_), ToBt(c->restingMax_), min, max)) continue;
    world.updateSingleAabb(c->object_.get());
    c->boundsStale_ = false;
  }
}

// Copies the step's result from Bullet to the objects. Kinematic objects already took their pose
// in PreStep, and sleeping bodies are skipped because they have not moved.
void PhysicsWorld::Impl::PostStep() {
  for (Rigidbody* rb : bodies) {
    if (!rb->body_) continue;
    const btRigidBody& body = *rb->body_;
    if (rb->settings_.isKinematic) {  // already where it was put
      if (rb->vehicle_) rb->vehicle_->AfterStep();
      continue;
    }
    if (!body.isActive()) continue;
    const btTransform& t = body.getWorldTransform();
    const glm::quat rotation = ToGlm(t.getRotation());
    // Takes the centre of mass back out: a body at (10, 0.5, 0), unrotated, with com_ (0, 0.5, 0)
    // puts its object at (10, 0, 0).
    const Pose pose{ToGlm(t.getOrigin()) - rotation * rb->com_, rotation};
    rb->previousPosition_ = rb->currentPosition_;
    rb->previousRotation_ = rb->currentRotation_;
    WriteObjectPose(rb->GetObject(), pose, rb->writtenPosition_, rb->writtenRotation_);
    // Kept apart from the written pose, which Interpolate overwrites with blended values; the
    // current pose must stay the result of the step.
    rb->currentPosition_ = rb->writtenPosition_;
    rb->currentRotation_ = rb->writtenRotation_;
    if (rb->vehicle_) rb->vehicle_->AfterStep();
  }
}

// Shows dynamic bodies between their last two steps, so they move smoothly when frames and steps
// do not line up. With a step of 0.02 s, a fixed time of 1.000 and a present time of 1.005, alpha
// is 0.25: a quarter of the way from previous to current. The clamp rules out extrapolation, and a
// step length of zero shows the current pose.
void PhysicsWorld::Impl::Interpolate() {
  const Time& time = self.GetScene().GetEngine().GetTime();
  const double span = time.FixedDeltaTime();
  const float alpha = span > 0.0 ? static_cast<float>(std::clamp(
                                       (time.TimeSinceStart() - time.FixedTime()) / span, 0.0, 1.0))
                                 : 1.f;
  for (Rigidbody* rb : bodies) {
    if (!rb->body_ || !rb->settings_.interpolate || rb->settings_.isKinematic) continue;
    const Pose pose{glm::mix(rb->previousPosition_, rb->currentPosition_, alpha),
                    glm::slerp(rb->previousRotation_, rb->currentRotation_, alpha)};
    // Only the object moves; the body in Bullet stays at the step's result.
    WriteObjectPose(rb->GetObject(), pose, rb->writtenPosition_, rb->writtenRotation_);
  }
}

// ---------------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>(*this)) {}

// A component may be destroyed after the world, and its destructor calls the world if world_ is
// set, so the pointers must be cleared. The full Remove functions are avoided because they erase
// from the lists being walked.
PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the world; anything left is detached here.
  for (Rigidbody* rb : impl_->bodies) {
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
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.f)) return;
  // The order matters: pending structure changes first, so that the bodies exist; then poses and
  // targets from the scene; then wheels, Bullet's step and the results.
  impl_->SyncStructure();
  impl_->PreStep(dt);
  // Wheels act before the integration, so a car at rest reads no velocity: the springs'
  // push and gravity cancel within the step.
  for (Rigidbody* rb : impl_->bodies)
    if (rb->vehicle_) rb->vehicle_->updateVehicle(dt);
  // With zero substeps Bullet takes exactly one step of length dt and keeps no time accumulator of
  // its own.
  impl_->world.stepSimulation(dt, 0);
  impl_->PostStep();
  ++impl_->steps;
  // Runs after PostStep and the step count, so whoever is told of a contact finds the objects at
  // their new poses.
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
  // Bullet also hands the new gravity to the active bodies, so those that do not use gravity have
  // to be set back to zero afterwards.
  impl_->world.setGravity(ToBt(gravity));
  for (Rigidbody* rb : impl_->bodies)
    if (rb->body_ && !rb->settings_.useGravity) rb->body_->setGravity(btVector3(0, 0, 0));
}

// Changes both directions together: ignoring layers 3 and 5 clears bit 5 in the mask of 3 and bit
// 3 in the mask of 5. Every existing object is then refiltered, which remakes its proxy, so this
// is better done at setup than in each step.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Warning("IgnoreLayerCollision: layer out of range ", a, ", ", b);
    return;
  }
  auto& masks = impl_->masks;
  if (ignore) {
    masks[a] &= ~LayerBit(b);
    masks[b] &= ~LayerBit(a);
  } else {
    masks[a] |= LayerBit(b);
    masks[b] |= LayerBit(a);
  }
  // Uses the layer the filter was last set up with; an object whose layer has changed since is
  // picked up by PreStep.
  for (Rigidbody* rb : impl_->bodies)
    if (rb->body_) impl_->UpdateFilter(*rb->body_, rb->handle_, rb->handle_.layer);
  for (Collider* c : impl_->colliders)
    if (c->object_) impl_->UpdateFilter(*c->object_, c->handle_, c->handle_.layer);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  // Reading one side is enough because IgnoreLayerCollision writes both.
  return !(impl_->masks[a] & LayerBit(b));
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) const {
  return (layer >= 0 && layer < kLayerCount) ? impl_->masks[layer] : 0u;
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

// Folds poses, velocities and wheel speeds into one number for comparing two runs. Bodies are
// taken in the order they were registered, so equal states hash alike only if that order matches
// too. Static colliders and triggers do not count.
std::uint64_t PhysicsWorld::StateHash() const {
  std::uint64_t hash = 1469598103934665603ull;
  for (const Rigidbody* rb : impl_->bodies) {
    if (!rb->body_) continue;
    // A resting body's velocity is worked out only when read; without this the hash would take in
    // an outdated one.
    rb->SettleVelocity();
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
  // Adding a collider twice is harmless. No Bullet object is made here: the flags leave that to
  // SyncStructure.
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
  // The body's compound contains this collider's shape, so the body is marked for rebuilding
  // before the link to it is cut.
  if (collider.owner_) collider.owner_->dirty_ = true;
  collider.owner_ = nullptr;
  collider.attached_ = nullptr;
  collider.world_ = nullptr;
  impl_->PurgeContacts(&collider);
  std::erase(impl_->colliders, &collider);
  impl_->structureDirty = true;
}

// Only raises flags, so several changes between two steps cost a single rebuild.
void PhysicsWorld::ColliderChanged(Collider& collider) {
  collider.shapeDirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::SyncColliderTransform(Collider& collider) {
  // Part of a compound: its place is fixed when the compound is built, so the body has to be
  // rebuilt instead of one object being moved.
  if (collider.owner_) {
    collider.owner_->dirty_ = true;
    impl_->structureDirty = true;
    return;
  }
  // Registered but not yet built; there is nothing to move.
  if (!collider.object_) return;
  const int layer = collider.GetObject().Layer();
  if (layer != collider.handle_.layer)
    impl_->UpdateFilter(*collider.object_, collider.handle_, layer);
  const Pose pose = ColliderPose(collider);
  collider.object_->setWorldTransform(ToBt(pose.position, pose.rotation));
  collider.syncedPosition_ = pose.position;
  collider.syncedRotation_ = pose.rotation;
  // Done at once, so the collider can be found at its new place before the next step.
  impl_->world.updateSingleAabb(collider.object_.get());
  collider.boundsStale_ = false;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), &body) != impl_->bodies.end()) return;
  // The place in this list decides the order in which steps and StateHash visit the bodies.
  impl_->bodies.push_back(&body);
  body.world_ = this;
  body.dirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  // Bullet's world holds raw pointers, so the body leaves it before being freed, and the compound
  // goes last because the body refers to it.
  impl_->RemoveBodyObjects(body);
  body.body_.reset();
  body.compound_.reset();
  // The colliders stay registered; only their links to the departing body are cut, and
  // structureDirty below has their place in the world worked out anew.
  for (Collider* c : impl_->colliders) {
    if (c->owner_ == &body) c->owner_ = nullptr;
    if (c->attached_ == &body) {
      c->attached_ = nullptr;
      c->shapeDirty_ = true;  // a trigger that rode with it is rebuilt on its own
    }
  }
  // The wheels remain in the world's own list, without a body and with an index of -1.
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

void PhysicsWorld::BodyChanged(Rigidbody& body) {
  body.dirty_ = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &wheel) != impl_->wheels.end()) return;
  impl_->wheels.push_back(&wheel);
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
  // Wheels have a flag of their own, separate from the dirty_ that collider changes raise, and it
  // must be set before body_ is cleared.
  if (wheel.body_) wheel.body_->wheelsDirty_ = true;
  wheel.body_ = nullptr;
  wheel.index_ = -1;
  wheel.grounded_ = false;
  std::erase(impl_->wheels, &wheel);
  impl_->structureDirty = true;
}

}  // namespace gh
