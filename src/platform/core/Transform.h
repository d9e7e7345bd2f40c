// The position, rotation and scale of an object relative to its parent, and the
// hierarchy itself (parent, children in order). World values are derived on demand and
// kept until this transform or one above it changes (a change marks the subtree dirty).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace gh {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& GetObject() const { return owner_; }

  // --- local values
  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
  }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
  }
  glm::vec3 LocalEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // --- world values
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  glm::vec3 EulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;

  // Axes of the object in world space (+Z forward, +Y up, +X right).
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
  }
  void Translate(const glm::vec3& delta) {
    localPosition_ += delta;
    MarkDirty();
  }
  void Rotate(const glm::vec3& eulerDegrees);  // about the local axes
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));

  // --- hierarchy
  Transform* Parent() const { return parent_; }
  // keepWorld: the world position, rotation and scale stay as they were.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  Transform* Child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& Root();
  // Direct child by name, or a "a/b/c" path below this transform.
  Transform* Find(std::string_view path) const;

 private:
  friend class Object;
  friend class Scene;
  void DetachFromParent();
  // A clean transform has clean ancestors, so a dirty one has only dirty descendants: the
  // walk stops at the first transform already dirty.
  void MarkDirty() {
    if (!worldDirty_) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  void Refresh() const;
  const glm::mat4& WorldInverse() const;

  Object& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // World values, valid while !worldDirty_; the inverse while !inverseDirty_.
  mutable glm::mat4 world_{1.f};
  mutable glm::mat4 worldInverse_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 worldScale_{1.f};
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
};

}  // namespace gh
