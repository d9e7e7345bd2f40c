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

// The same for one object the broadphase would pass on: tests it where its broadphase
// bounds meet the segment, as CastRay's walk of the broadphase does.
void CastRayAt(const btCollisionObject& object, const btVector3& from, const btVector3& to,
               btCollisionWorld::RayResultCallback& callback);

}  // namespace gh::bt
