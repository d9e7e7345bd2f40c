/*
 * Connects a collider component with the physics world: enabling registers it, and disabling or
 * destroying it takes it out. Setters store the value and then tell the world, if there is one,
 * which rebuilds or moves the Bullet side. Shape builds lazily and caches the result until its
 * inputs change.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gh {

Collider::Collider() = default;

Collider::~Collider() {
  // RemoveCollider clears world_, so this does nothing after OnDisable has run.
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  GetScene().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetIgnoresKinematicBodies(bool ignore) {
  if (ignore == ignoresKinematic_) return;
  ignoresKinematic_ = ignore;
  ShapeChanged();  // its own object is built again, with the new filter
}

// The centre is not part of the shape, so nothing is marked stale: a body is told to rebuild its
// compound, while a collider with its own object is moved at once.
void Collider::SetCenter(const glm::vec3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return;
  center_ = center;
  if (world_) {
    if (owner_)
      world_->BodyChanged(*owner_);
    else
      world_->SyncColliderTransform(*this);
  }
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  material_ = material;
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  return attached_;
}

void Collider::SyncTransform() {
  if (world_) world_->SyncColliderTransform(*this);
}

void Collider::ShapeChanged() {
  shapeDirty_ = true;
  if (world_) world_->ColliderChanged(*this);
}

btCollisionShape* Collider::Shape(bool inBody) {
  const glm::vec3 scale = glm::abs(GetObject().GetTransform().LossyScale());
  // The scale is compared exactly, so any change of it rebuilds the shape, and the pointer
  // returned earlier is then dead.
  if (!shape_ || shapeDirty_ || inBody != shapeInBody_ || scale != shapeScale_) {
    shape_ = CreateShape(scale, inBody);
    shapeInBody_ = inBody;
    shapeScale_ = scale;
    shapeDirty_ = false;
  }
  return shape_.get();
}

}  // namespace gh
