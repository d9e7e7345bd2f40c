/*
 * Casts a segment through a Bullet world's broadphase and tests the objects it may touch. CastRay
 * wraps the segment in a SegmentRay, the broadphase calls process for its candidates, and process
 * applies the callback's filter before TestObject picks a test by shape. Test enters the same path
 * for one object without the tree walk. They share the callback's m_closestHitFraction, which a
 * closest-hit callback lowers as it accepts hits, so that farther ones are dropped.
 */
#include "platform/physics/RayCast.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gh::bt {

namespace {

// Slab test of the segment p0-p1 against the box |x| <= half: entry fraction and face
// normal. A segment starting inside the box reports nothing, as for every other shape.
bool RayBox(const btVector3& p0, const btVector3& p1, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
  const btVector3 d = p1 - p0;
  // enter starts at 0, so only a face crossed after the start sets axis; a start inside the box
  // leaves it at -1. With half 1 and x running from -3 to 1, t1 is 0.5 and t2 is 1: the hit is at
  // 0.5 with normal -1 on x.
  btScalar enter = 0.f, leave = 1.f;
  int axis = -1;
  btScalar side = 0.f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-12f) {
      if (p0[a] < -half[a] || p0[a] > half[a]) return false;
      continue;
    }
    const btScalar inverse = 1.f / d[a];
    btScalar t1 = (-half[a] - p0[a]) * inverse;
    btScalar t2 = (half[a] - p0[a]) * inverse;
    btScalar faceSide = -1.f;
    // Running towards negative values, the segment meets the positive face first, so the normal's
    // sign turns with the swap.
    if (t1 > t2) {
      std::swap(t1, t2);
      faceSide = 1.f;
    }
    if (t1 > enter) {
      enter = t1;
      axis = a;
      side = faceSide;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;
  fraction = enter;
  normal.setZero();
  normal[axis] = side;
  return true;
}

// Tests one box placed at `transform`; reports to the callback with `info` (may be null).
void TestBox(const btCollisionObject* object, const btBoxShape& box, const btTransform& transform,
             const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
             btCollisionWorld::LocalShapeInfo* info) {
  // A rigid move keeps fractions along the segment, so the fraction found in the box's frame holds
  // in the world too and only the normal is turned back.
  const btTransform inverse = transform.inverse();
  btScalar fraction;
  btVector3 normal;
  if (!RayBox(inverse * from, inverse * to, box.getHalfExtentsWithMargin(), fraction, normal))
    return;
  // A tie goes through to the callback, so the order of testing can matter; see the sort in
  // ChildrenNear.
  if (fraction > cb.m_closestHitFraction) return;
  btCollisionWorld::LocalRayResult result(object, info, transform.getBasis() * normal, fraction);
  cb.addSingleResult(result, true);
}

// Passes a compound child's hits on with the child's index, like Bullet does.
struct ChildResults : btCollisionWorld::RayResultCallback {
  ChildResults(btCollisionWorld::RayResultCallback& user, int index) : user(user), index(index) {
    m_closestHitFraction = user.m_closestHitFraction;
    m_flags = user.m_flags;
  }
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = index;
    // A shape that names its own part and triangle, such as a mesh, keeps them. info dies with
    // this call, so the callback has to copy what it wants from it.
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
    const btScalar f = user.addSingleResult(r, normalInWorld);
    m_closestHitFraction = user.m_closestHitFraction;
    return f;
  }
  btCollisionWorld::RayResultCallback& user;
  int index;
};

// The children of a compound whose bounds the segment's bounds touch, in index order (the
// order every child was tested in before): a long wall of boxes has dozens, and a short
// wheel ray reaches one or two.
std::vector<int> ChildrenNear(const btCompoundShape& compound, const btTransform& transform,
                              const btVector3& from, const btVector3& to) {
  std::vector<int> out;
  const int count = compound.getNumChildShapes();
  const btDbvt* tree = compound.getDynamicAabbTree();
  constexpr int kFew = 4;  // below this, testing each child costs less than the tree walk
  if (!tree || !tree->m_root || count <= kFew) {
    out.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = i;
    return out;
  }
  struct Collect : btDbvt::ICollide {
    explicit Collect(std::vector<int>& out) : out(out) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(leaf->dataAsInt); }
    std::vector<int>& out;
  } collect(out);
  const btTransform inverse = transform.inverse();
  // The tree holds the children's bounds in the compound's own frame, so the segment is moved
  // there before its box is taken.
  btVector3 lo = inverse * from, hi = lo;
  const btVector3 end = inverse * to;
  lo.setMin(end);
  hi.setMax(end);
  tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), collect);
  // The tree yields leaves in an order set by its own layout; sorting restores index order, which
  // can decide between children hit at equal fractions.
  std::sort(out.begin(), out.end());
  return out;
}

void TestObject(const btCollisionObject* object, const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& cb) {
  const btCollisionShape* shape = object->getCollisionShape();
  const btTransform& transform = object->getWorldTransform();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    TestBox(object, *static_cast<const btBoxShape*>(shape), transform, from, to, cb, nullptr);
    return;
  }
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i : ChildrenNear(*compound, transform, from, to)) {
      const btTransform child = transform * compound->getChildTransform(i);
      const btCollisionShape* part = compound->getChildShape(i);
      if (part->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = i;
        TestBox(object, *static_cast<const btBoxShape*>(part), child, from, to, cb, &info);
      } else {
        ChildResults results(cb, i);
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), part,
                                        child, results);
      }
    }
    return;
  }
  btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), shape,
                                  transform, cb);
}

}  // namespace

SegmentRay::SegmentRay(const btVector3& from, const btVector3& to,
                       btCollisionWorld::RayResultCallback& callback)
    : from_(from), to_(to), lo_(from), hi_(from), callback_(callback) {
  lo_.setMin(to);
  hi_.setMax(to);
  // A zero-length segment keeps a zero direction, which avoids dividing by zero. From (0,0,0) to
  // (0,-2,0) the direction is (0,-1,0), only the y sign is set, and m_lambda_max is 2: distances
  // in the bounds test are lengths, not fractions.
  btVector3 direction = to - from;
  const btScalar length = direction.length();
  if (length > 0.f) direction /= length;
  for (int a = 0; a < 3; ++a)
    m_rayDirectionInverse[a] = direction[a] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / direction[a];
  m_signs[0] = m_rayDirectionInverse[0] < 0.f;
  m_signs[1] = m_rayDirectionInverse[1] < 0.f;
  m_signs[2] = m_rayDirectionInverse[2] < 0.f;
  m_lambda_max = length;
}

bool SegmentRay::process(const btBroadphaseProxy* proxy) {
  // Nothing can be nearer than a hit at the very start, so later candidates are refused untested.
  if (callback_.m_closestHitFraction == 0.f) return false;
  auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (callback_.needsCollision(object->getBroadphaseHandle()))
    TestObject(object, from_, to_, callback_);
  return true;
}

void SegmentRay::Test(const btCollisionObject& object) {
  // The cast holds only while the world uses a btDbvtBroadphase, whose proxies are btDbvtProxy. An
  // object without a proxy is skipped.
  const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
  if (!proxy || !proxy->leaf) return;
  const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
  // Clearly clear of the segment's box: the test below could not pass either.
  constexpr btScalar kSlack = 0.01f;
  // The slack leaves near misses to the finer test: with hi_ at 2, bounds starting at 2.005 go on
  // and those starting at 2.02 stop here.
  for (int a = 0; a < 3; ++a)
    if (bounds[0][a] > hi_[a] + kSlack || bounds[1][a] < lo_[a] - kSlack) return;
  btScalar tmin = 1.f;
  if (!btRayAabb2(from_, m_rayDirectionInverse, m_signs, bounds, tmin, 0.f, m_lambda_max)) return;
  process(proxy);
}

void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
  SegmentRay ray(from, to, callback);
  world.getBroadphase()->rayTest(from, to, ray);
}

}  // namespace gh::bt
