/*
 * Keeps a list of boxes and turns it into one Bullet compound shape with a child per box. Setting
 * the list only marks the shape stale; the base class calls CreateShape when it next needs one.
 * The compound refers to its children by raw pointer, so the collider itself owns them.
 */
#include "platform/physics/BoxListCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"

namespace gh {

namespace {
constexpr float kMinExtent = 0.001f;
}  // namespace

BoxListCollider::BoxListCollider() = default;
BoxListCollider::BoxListCollider(std::vector<Box> boxes) {
  SetBoxes(std::move(boxes));
}
BoxListCollider::~BoxListCollider() = default;

void BoxListCollider::SetBoxes(std::vector<Box> boxes) {
  // A single NaN or infinity would spoil the bounds of the whole compound, so such a box is
  // dropped and the rest are kept.
  std::erase_if(boxes, [](const Box& b) {
    return !bt::Finite(b.center) || !bt::Finite(b.size) || !bt::Finite(b.rotation);
  });
  boxes_ = std::move(boxes);
  ShapeChanged();
}

glm::vec3 BoxListCollider::LocalSize() const {
  if (boxes_.empty()) return glm::vec3(0.f);
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const Box& b : boxes_) {
    // Projects each turned box onto the object's axes: a box 4 long in x, turned 90 degrees about
    // y, counts as 4 along z.
    const glm::mat3 axes = glm::mat3_cast(glm::normalize(b.rotation));
    const glm::vec3 half = glm::abs(axes[0]) * (b.size.x * 0.5f) +
                           glm::abs(axes[1]) * (b.size.y * 0.5f) +
                           glm::abs(axes[2]) * (b.size.z * 0.5f);
    lo = glm::min(lo, b.center - half);
    hi = glm::max(hi, b.center + half);
  }
  return hi - lo;
}

std::unique_ptr<btCollisionShape> BoxListCollider::CreateShape(const glm::vec3& scale, bool) const {
  parts_.clear();
  if (boxes_.empty()) return std::make_unique<btSphereShape>(kMinExtent);  // nothing to hit
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(boxes_.size()));
  for (const Box& b : boxes_) {
    // Flat boxes keep some thickness: size (2, 4, 0) at scale 1 gives half extents (1, 2, 0.001).
    const glm::vec3 half = glm::max(glm::abs(b.size) * scale * 0.5f, glm::vec3(kMinExtent));
    parts_.push_back(std::make_unique<btBoxShape>(bt::ToBt(half)));
    compound->addChildShape(bt::ToBt(b.center * scale, glm::normalize(b.rotation)),
                            parts_.back().get());
  }
  return compound;
}

}  // namespace gh
