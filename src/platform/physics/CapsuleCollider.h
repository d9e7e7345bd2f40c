// A capsule collider: `height` is the full length including both caps, along a local axis.
#pragma once

#include "platform/physics/Collider.h"

namespace gh {

class CapsuleCollider : public Collider {
  GH_COMPONENT(CapsuleCollider)
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.f, Axis axis = Axis::Y)
      : radius_(radius), height_(height), axis_(axis) {}

  float Radius() const { return radius_; }
  float Height() const { return height_; }
  Axis Direction() const { return axis_; }
  void SetDimensions(float radius, float height, Axis axis);
  glm::vec3 LocalSize() const override;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool inBody) const override;

 private:
  float radius_;
  float height_;
  Axis axis_;
};

}  // namespace gh
