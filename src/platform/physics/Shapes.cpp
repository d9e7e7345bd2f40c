// The shape builders of the four collider kinds.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshEdges.h"
#include "platform/physics/SphereCollider.h"

namespace gh {

namespace {
// The floor for half extents and radii, so a flat or zero-sized collider still gives Bullet a
// shape with some thickness.
constexpr float kMinExtent = 1e-3f;
float MaxComponent(const glm::vec3& v) {
  return std::max({v.x, v.y, v.z});
}
}  // namespace

// --- box
void BoxCollider::SetSize(const glm::vec3& size) {
  if (!bt::Finite(size)) return;
  size_ = glm::abs(size);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale, bool) const {
  // A size of (2,0,4) at scale (1,1,0.5) gives half extents (1,0.001,1).
  const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(kMinExtent));
  return std::make_unique<btBoxShape>(bt::ToBt(half));
}

// --- sphere
void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius)) return;
  radius_ = std::abs(radius);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale, bool) const {
  // A Bullet sphere has one radius for all axes: 0.5 at scale (1,3,2) becomes 1.5.
  return std::make_unique<btSphereShape>(std::max(radius_ * MaxComponent(scale), kMinExtent));
}

// --- capsule
void CapsuleCollider::SetDimensions(float radius, float height, Axis axis) {
  if (!std::isfinite(radius) || !std::isfinite(height)) return;
  radius_ = std::abs(radius);
  height_ = std::abs(height);
  axis_ = axis;
  ShapeChanged();
}

glm::vec3 CapsuleCollider::LocalSize() const {
  glm::vec3 size(2.f * radius_);
  // The height counts the round caps, so it cannot be less than the diameter: radius 0.5 on Y with
  // height 0.6 measures (1,1,1).
  size[static_cast<int>(axis_)] = std::max(height_, 2.f * radius_);
  return size;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale, bool) const {
  const int along = static_cast<int>(axis_);
  // The modulo picks the two axes across the capsule: for Z (2) they are 0 and 1. It relies on
  // Axis numbering x, y and z as 0, 1 and 2.
  const float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
  const float radius = std::max(radius_ * across, kMinExtent);
  // Bullet's capsule height runs between the cap centres. Radius 0.5 and height 2 give 1; at a
  // scale of 0.25 along the axis it would be -0.5, so 0 leaves a sphere.
  const float cylinder = std::max(height_ * scale[along] - 2.f * radius, 0.f);
  switch (axis_) {
    case Axis::X:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Axis::Z:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    case Axis::Y:
      break;
  }
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

// --- mesh
MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                           bool convex)
    : convex_(convex) {
  SetMesh(std::move(vertices), std::move(indices));
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  std::erase_if(vertices, [](const glm::vec3& v) { return !bt::Finite(v); });
  const auto count = static_cast<std::uint32_t>(vertices.size());
  std::vector<std::uint32_t> kept;
  kept.reserve(indices.size());
  std::size_t dropped = 0;
  // An incomplete last triangle is never read: of 7 indices, two triangles are looked at and the
  // seventh is left out, which still brings the warning below.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] < count && indices[i + 1] < count && indices[i + 2] < count) {
      kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    } else {
      ++dropped;
    }
  }
  if (dropped > 0 || indices.size() % 3 != 0)
    Log::Warning("MeshCollider: dropped ", dropped, " triangles with bad indices");
  vertices_ = std::move(vertices);
  indices_ = std::move(kept);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

glm::vec3 MeshCollider::LocalSize() const {
  if (vertices_.empty()) return glm::vec3(0.f);
  glm::vec3 lo = vertices_.front(), hi = vertices_.front();
  for (const glm::vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  return hi - lo;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale,
                                                            bool inBody) const {
  triangles_.reset();
  if (indices_.empty() || vertices_.empty())
    return std::make_unique<btSphereShape>(kMinExtent);  // nothing to collide with
  // Bullet's BVH triangle mesh shape is for objects that do not move, so a mesh on a body becomes
  // a hull and loses its hollows.
  if (convex_ || inBody) {
    if (!convex_) Log::Warning("MeshCollider on a body uses the convex hull of its mesh");
    auto hull = std::make_unique<btConvexHullShape>();
    // false puts off the bounds, which are then worked out once after the last point instead of
    // for each one.
    for (const glm::vec3& v : vertices_) hull->addPoint(bt::ToBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  // The mesh shape keeps plain pointers to the triangles and, further down, to the edge map
  // without owning them; both are members so that they outlive this call, and they must last as
  // long as the shape.
  triangles_ = std::make_unique<btTriangleMesh>(true, false);
  std::vector<btVector3> corners;
  corners.reserve(indices_.size());
  // One corner per index, shared vertices repeated, so that corners and triangles_ line up:
  // triangle n has corners 3n to 3n+2.
  for (std::uint32_t index : indices_) corners.push_back(bt::ToBt(vertices_[index] * scale));
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    triangles_->addTriangle(corners[i], corners[i + 1], corners[i + 2], false);
  auto mesh = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true, true);
  // A body sliding fast over the surface must not catch on the edges between its
  // triangles (a hard knock back and up); contacts there are smoothed to the surface.
  edges_ = std::make_unique<btTriangleInfoMap>();
  MeshEdges::Generate(*triangles_, corners, *edges_);
  mesh->setTriangleInfoMap(edges_.get());
  return mesh;
}

}  // namespace gh
