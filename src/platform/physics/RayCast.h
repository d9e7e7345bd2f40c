// Ray casts through the broadphase for the physics world's queries and the wheels: boxes
// (alone or as compound parts) are tested exactly, every other shape by Bullet's own
// per-object test. Bullet's iterative test misses very large boxes (a ground slab).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace gh::bt {

// Calls `callback` for every object the segment from-to hits, as btCollisionWorld::rayTest
// does (needsCollision, addSingleResult with a part index for compound children).
void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

// The segment from-to as CastRay walks it through the broadphase; Test puts one object
// to it directly, with the bounds test the broadphase tree makes of each of its nodes.
class SegmentRay : public btBroadphaseRayCallback {
 public:
  SegmentRay(const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);
  bool process(const btBroadphaseProxy* proxy) override;
  void Test(const btCollisionObject& object);

 private:
  btVector3 from_, to_, lo_, hi_;
  btCollisionWorld::RayResultCallback& callback_;
};

}  // namespace gh::bt
