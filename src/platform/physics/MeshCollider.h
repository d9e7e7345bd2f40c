// A collider from a list of triangles: a convex hull of its points, or (static colliders
// only) the exact triangle mesh. A concave mesh under a Rigidbody falls back to its hull.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleMesh;
struct btTriangleInfoMap;

namespace gh {

class MeshCollider : public Collider {
  GH_COMPONENT(MeshCollider)
 public:
  MeshCollider();
  // `indices` holds three entries per triangle into `vertices` (local space).
  MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
               bool convex = false);
  ~MeshCollider() override;

  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  std::size_t TriangleCount() const { return indices_.size() / 3; }
  glm::vec3 LocalSize() const override;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool inBody) const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool convex_ = false;
  mutable std::unique_ptr<btTriangleMesh> triangles_;  // kept alive for the mesh shape
  mutable std::unique_ptr<btTriangleInfoMap> edges_;   // which edges are inside the surface
};

}  // namespace gh
