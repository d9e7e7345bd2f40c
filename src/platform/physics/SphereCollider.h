// A sphere collider around the centre; a non-uniform scale uses its largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace gh {

class SphereCollider : public Collider {
  GH_COMPONENT(SphereCollider)
 public:
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  glm::vec3 LocalSize() const override { return glm::vec3(2.f * radius_); }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool inBody) const override;

 private:
  float radius_;
};

}  // namespace gh
