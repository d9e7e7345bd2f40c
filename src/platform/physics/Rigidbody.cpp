/*
 * Ties a component's settings and pose to the Bullet body that the physics world builds for it. A
 * settings change is stored, then written to the body by ApplySettings or handed to the world
 * through BodyChanged. Readers and pushes go through Body(), which brings the structure and a
 * kinematic body's velocity up to date first and returns null outside a world: readers then fall
 * back to the transform, the settings or zero, and pushes do nothing. Bullet places the body at
 * its centre of mass, so com_ separates its pose from the object's.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorld_local.h"
#include "platform/physics/WheelVehicle.h"

namespace gh {

using bt::Finite;
using bt::ToBt;
using bt::ToGlm;

Rigidbody::Rigidbody(RigidbodySettings settings) : settings_(settings) {
  if (!std::isfinite(settings_.mass) || settings_.mass <= 0.f) settings_.mass = 1.f;
}

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  GetScene().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

btRigidBody* Rigidbody::Body() const {
  if (!world_) return nullptr;
  // SyncStructure has to come before SettleVelocity, which writes into body_. Call Body() again
  // for each use instead of keeping the pointer: a rebuild can replace the body it points to.
  if (!body_ || dirty_) world_->SyncStructure();
  SettleVelocity();
  return body_.get();
}

void Rigidbody::SettleVelocity() const {
  if (!velocityStale_ || !body_) return;
  velocityStale_ = false;
  glm::vec3 linear, angular;
  // Pose 1 is a step ago and pose 2 is now, so this is the velocity over the last step, worked out
  // once per stale mark.
  physics_world::KinematicVelocity(kinematicPoses_[1].position, kinematicPoses_[1].rotation,
                                   kinematicPoses_[2].position, kinematicPoses_[2].rotation,
                                   kinematicStep_, linear, angular);
  body_->setLinearVelocity(ToBt(linear));
  body_->setAngularVelocity(ToBt(angular));
  body_->setInterpolationLinearVelocity(ToBt(linear));
  body_->setInterpolationAngularVelocity(ToBt(angular));
}

void Rigidbody::ApplySettings() {
  if (!body_) return;
  // SetDrag stores values above 1 and the clamp applies here: with a drag of 3, Drag() reads 3
  // while the body is damped by 1.
  body_->setDamping(std::clamp(settings_.drag, 0.f, 1.f),
                    std::clamp(settings_.angularDrag, 0.f, 1.f));
  int flags = body_->getFlags();
  if (settings_.useGravity) {
    flags &= ~BT_DISABLE_WORLD_GRAVITY;
  } else {
    // The flag stops the world from writing its gravity into the body, but the body keeps the
    // value it had, so that is cleared as well.
    flags |= BT_DISABLE_WORLD_GRAVITY;
    body_->setGravity(btVector3(0, 0, 0));
  }
  body_->setFlags(flags);
  if (settings_.isKinematic) {
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->setActivationState(DISABLE_DEACTIVATION);
  }
}

// --- settings -------------------------------------------------------------------------------
void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0.f || mass == settings_.mass) return;
  settings_.mass = mass;
  if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == settings_.isKinematic) return;
  settings_.isKinematic = kinematic;
  if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag)) return;
  settings_.drag = std::max(drag, 0.f);
  ApplySettings();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag)) return;
  settings_.angularDrag = std::max(drag, 0.f);
  ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == settings_.useGravity) return;
  settings_.useGravity = use;
  // ApplySettings only lifts the flag when gravity comes back on; without this line the body would
  // keep the zero it was given there.
  if (body_ && use && world_) body_->setGravity(ToBt(world_->Gravity()));
  ApplySettings();
}

glm::vec3 Rigidbody::CenterOfMass() const {
  // Body() is called for its effect too: a pending rebuild has to happen before com_ is read.
  if (Body()) return com_;
  return settings_.centerOfMass.value_or(glm::vec3(0.f));
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  if (!Finite(local)) return;
  settings_.centerOfMass = local;
  if (world_) world_->BodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
  settings_.centerOfMass.reset();
  if (world_) world_->BodyChanged(*this);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
  if (const btRigidBody* body = Body()) return ToGlm(body->getCenterOfMassPosition());
  return GetTransform().TransformPoint(CenterOfMass());
}

glm::vec3 Rigidbody::Position() const {
  const btRigidBody* body = Body();
  if (!body) return GetTransform().Position();
  const btTransform& t = body->getWorldTransform();
  // Steps back from the centre of mass to the object's origin: with the body at (0,2,0), no
  // rotation and com_ (0,0.5,0), the object is at (0,1.5,0).
  return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * com_;
}

glm::quat Rigidbody::Rotation() const {
  const btRigidBody* body = Body();
  return body ? ToGlm(body->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

// --- motion -----------------------------------------------------------------------------------
glm::vec3 Rigidbody::Velocity() const {
  const btRigidBody* body = Body();
  return body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  btRigidBody* body = Body();
  if (!body || !Finite(velocity) || settings_.isKinematic) return;
  body->setLinearVelocity(ToBt(velocity));
  // Setting zero leaves a sleeping body asleep.
  if (glm::dot(velocity, velocity) > 0.f) body->activate();
}

glm::vec3 Rigidbody::AngularVelocity() const {
  const btRigidBody* body = Body();
  return body ? ToGlm(body->getAngularVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angular) {
  btRigidBody* body = Body();
  if (!body || !Finite(angular) || settings_.isKinematic) return;
  body->setAngularVelocity(ToBt(angular));
  if (glm::dot(angular, angular) > 0.f) body->activate();
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  const btRigidBody* body = Body();
  if (!body || !Finite(worldPoint)) return glm::vec3(0.f);
  // The offset is from the centre of mass, in world axes. Spinning at (0,2,0), a point at offset
  // (1,0,0) gets an extra (0,0,-2).
  return ToGlm(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

namespace {

// A force in the given mode as an impulse over one fixed step, or as a force.
struct Push {
  btVector3 value;
  bool impulse;
};

// The two per-mass modes multiply by mass so that Bullet's division cancels it: at mass 4, a
// VelocityChange of 3 becomes an impulse of 12 and changes the velocity by 3.
Push Convert(const glm::vec3& v, ForceMode mode, float mass) {
  switch (mode) {
    case ForceMode::Force:
      return {ToBt(v), false};
    case ForceMode::Acceleration:
      return {ToBt(v * mass), false};
    case ForceMode::Impulse:
      return {ToBt(v), true};
    case ForceMode::VelocityChange:
      return {ToBt(v * mass), true};
  }
  return {ToBt(v), false};
}

}  // namespace

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* body = Body();
  if (!body || !Finite(force) || settings_.isKinematic) return;
  const Push push = Convert(force, mode, settings_.mass);
  // Impulses change the velocity at once; forces add up in the body until the step uses them.
  if (push.impulse)
    body->applyCentralImpulse(push.value);
  else
    body->applyCentralForce(push.value);
  body->activate();
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  AddForce(GetTransform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* body = Body();
  if (!body || !Finite(torque) || settings_.isKinematic) return;
  btVector3 value = ToBt(torque);
  const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  if (perMass) {
    // An angular acceleration: scale by the inertia about the world axes.
    const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
    // Rotation is resisted by the inertia tensor, not by plain mass, so Convert does not serve
    // here. Bullet stores the inverse, hence the inversion: about an axis with inertia 2, an
    // acceleration of 3 needs a torque of 6.
    value = invInertia.inverse() * value;
  }
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
    body->applyTorqueImpulse(value);
  else
    body->applyTorque(value);
  body->activate();
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  AddTorque(GetTransform().TransformDirection(localTorque), mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  btRigidBody* body = Body();
  if (!body || !Finite(force) || !Finite(worldPoint) || settings_.isKinematic) return;
  const Push push = Convert(force, mode, settings_.mass);
  const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
  if (push.impulse)
    body->applyImpulse(push.value, arm);
  else
    body->applyForce(push.value, arm);
  body->activate();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (!Finite(position)) return;
  if (settings_.isKinematic) {
    // Only recorded here: another call before the step replaces the target, and rotation has its
    // own, so either can be given alone.
    kinematicTarget_ = position;
    return;
  }
  GetTransform().SetPosition(position);  // a teleport, seen by the next step
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  if (!Finite(rotation) || glm::dot(rotation, rotation) < 1e-12f) return;
  if (settings_.isKinematic) {
    kinematicRotation_ = glm::normalize(rotation);
    return;
  }
  GetTransform().SetRotation(glm::normalize(rotation));
}

// --- sleeping ---------------------------------------------------------------------------------
bool Rigidbody::IsSleeping() const {
  const btRigidBody* body = Body();
  // A kinematic body at rest in Bullet is only spared the broadphase's work: it still moves.
  return body && !settings_.isKinematic && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  btRigidBody* body = Body();
  if (!body || settings_.isKinematic || vehicle_) return;
  // Cleared first, so the body does not resume its old motion when something wakes it.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = Body()) body->activate(true);
}

}  // namespace gh
