/*
 * Keeps an object's place in the scene tree and derives cached world values from local position,
 * rotation and scale. Setters write the local fields and mark the subtree dirty; the world getters
 * call Refresh, which rebuilds stale ancestors before this transform, though a transform without a
 * parent answers position, rotation and scale straight from its local fields. World setters go the
 * other way, converting through the parent into local values. Reparenting reads the old world
 * values before unlinking, then can write them back relative to the new parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace gh {

glm::vec3 Transform::LocalEulerAngles() const {
  return glm::degrees(glm::eulerAngles(localRotation_));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  // Applied as Z, then X, then Y (yaw last), the usual order for vehicles and cameras.
  const glm::vec3 r = glm::radians(degrees);
  localRotation_ = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                   glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                   glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  MarkDirty();
}

glm::vec3 Transform::EulerAngles() const {
  return glm::degrees(glm::eulerAngles(Rotation()));
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  SetRotation(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
              glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::mat4 Transform::LocalMatrix() const {
  // Translation, rotation and scale written out: the same values as their product, without
  // the full matrix products (every moving object pays this once a step).
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  glm::mat4 m(1.f);
  // Scaling the columns of the rotation is the product R * S, so scale acts along the object's own
  // axes. With no rotation and scale (2, 1, 1) this column is (2, 0, 0, 0).
  m[0] = glm::vec4(r[0] * localScale_.x, 0.f);
  m[1] = glm::vec4(r[1] * localScale_.y, 0.f);
  m[2] = glm::vec4(r[2] * localScale_.z, 0.f);
  m[3] = glm::vec4(localPosition_, 1.f);
  return m;
}

void Transform::MarkSubtreeDirty() {
  worldDirty_ = true;
  inverseDirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::Refresh() const {
  if (!worldDirty_) return;
  if (parent_) {
    // The parent comes first because this world matrix is built on it; the recursion ends at the
    // first clean ancestor or at the root.
    parent_->Refresh();
    world_ = parent_->world_ * LocalMatrix();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    // Scales multiply per axis with rotation left out: (2, 1, 1) above (3, 1, 1) gives (6, 1, 1).
    // Skew from a rotated child shows up in world_ alone.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = LocalMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
  inverseDirty_ = true;
}

const glm::mat4& Transform::WorldInverse() const {
  Refresh();
  if (inverseDirty_) {
    worldInverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return worldInverse_;
}

glm::mat4 Transform::WorldMatrix() const {
  Refresh();
  return world_;
}

glm::vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  Refresh();
  return glm::vec3(world_[3]);
}

glm::quat Transform::Rotation() const {
  if (!parent_) return localRotation_;
  Refresh();
  return worldRotation_;
}

glm::vec3 Transform::LossyScale() const {
  if (!parent_) return localScale_;
  Refresh();
  return worldScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
  // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as (2, 0, 0).
  localPosition_ = parent_ ? glm::vec3(parent_->WorldInverse() * glm::vec4(world, 1.f)) : world;
  MarkDirty();
}

void Transform::SetRotation(const glm::quat& world) {
  // World rotation is parent * local, so the parent's inverse goes on the left to solve for local.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
  MarkDirty();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  Refresh();
  return glm::vec3(world_ * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldInverse() * glm::vec4(world, 1.f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  const glm::vec3 r = glm::radians(eulerDegrees);
  // Multiplying on the right turns about the object's current axes; normalizing stops rounding
  // error from growing over many small turns.
  localRotation_ = glm::normalize(localRotation_ * glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                  glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                  glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
  MarkDirty();
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
  const glm::vec3 dir = worldTarget - Position();
  // A squared length, so a target within about 1e-6 units leaves the rotation alone instead of
  // normalizing a near-zero vector.
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 u = up;
  // An up vector within about 0.8 degrees of the view line gives no usable sideways axis, so Z
  // stands in for it.
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) u = glm::vec3(0, 0, 1);
  // +Z looks at the target: quatLookAt builds a -Z forward basis, so look away from it.
  SetRotation(glm::quatLookAt(-f, u));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // World values and activity must be read before the detach, while the old ancestors still count.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  const bool wasActive = owner_.ActiveInHierarchy();
  DetachFromParent();
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    owner_.GetScene().AddRoot(owner_);
  }
  MarkSubtreeDirty();
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.f);
    // Divides out the new parent's scale: world 6 under parent 2 stores 3. A zero parent axis
    // stores 0 to avoid dividing by zero.
    localScale_ =
        glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                  ps.z != 0 ? worldScale.z / ps.z : 0);
    MarkDirty();
  }
  if (owner_.ActiveInHierarchy() != wasActive) owner_.PropagateActivity(!wasActive);
}

void Transform::DetachFromParent() {
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  } else {
    owner_.GetScene().RemoveRoot(owner_);
  }
}

std::size_t Transform::SiblingIndex() const {
  if (!parent_) {
    const auto& roots = owner_.GetScene().Roots();
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), &owner_) - roots.begin());
  }
  const auto& c = parent_->children_;
  return static_cast<std::size_t>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  // The index is clamped after the removal, so it is the final position: moving A to 1 in A, B, C
  // gives B, A, C, and a large index means last.
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(std::min(index, c.size())), this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : at->children_) {
      if (child->owner_.Name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    // For "a/b" the first pass matches "a" and leaves "b". An empty path returns this transform,
    // and among children of equal name the first one is followed.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

}  // namespace gh
