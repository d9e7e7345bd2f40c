// A box collider: `size` is the full edge length on each local axis, around the centre.
#pragma once

#include "platform/physics/Collider.h"

namespace gh {

class BoxCollider : public Collider {
  GH_COMPONENT(BoxCollider)
 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1.f)) : size_(size) {}

  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);
  glm::vec3 LocalSize() const override { return size_; }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool inBody) const override;

 private:
  glm::vec3 size_;
};

}  // namespace gh
