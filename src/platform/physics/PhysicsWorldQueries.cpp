// PhysicsWorld's queries: rays, sphere sweeps and sphere overlaps against the colliders,
// filtered by layer mask and trigger choice per compound part.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld_local.h"
#include "platform/physics/RayCast.h"

namespace gh {

using bt::ToBt;
using bt::ToGlm;
using physics_world::HandleOf;
using physics_world::PartOf;
using Kind = PhysicsHandle::Kind;

namespace {

// Caps the reach of a cast. ValidRay lets an infinite maxDistance through, and min(infinity, 1e6)
// still gives a finite end point.
constexpr float kMaxQueryDistance = 1.0e6f;

struct QueryFilter {
  std::uint32_t mask = kAllLayers;
  bool triggers = false;
};

// Filtering runs in two stages: MayAccept turns away whole objects before their shapes are tested,
// and Accept then judges the part that was hit.
struct QueryAccess {
  // Finds the collider behind a hit, or null if the hit must not count. The layer tested is that
  // of the part's own object, so a body whose parts sit on different layers is filtered part by
  // part.
  static Collider* Accept(const QueryFilter& filter, const btCollisionObject* object, int part) {
    const PhysicsHandle* h = HandleOf(object);
    if (!h || !h->inWorld) return nullptr;
    Collider* collider = PartOf(*h, part);
    if (!collider) return nullptr;
    if (collider->IsTrigger() && !filter.triggers) return nullptr;
    if (!(LayerBit(collider->GetObject().Layer()) & filter.mask)) return nullptr;
    return collider;
  }
  static bool MayAccept(const QueryFilter& filter, const btCollisionObject* object) {
    const PhysicsHandle* h = HandleOf(object);
    if (!h || !h->inWorld) return false;
    if (h->kind == Kind::Trigger && !filter.triggers) return false;
    // A body passes whatever its own layer is, because its parts may be on others. Rejecting it
    // here would lose those parts; Accept checks them after the hit.
    if (h->kind != Kind::Body && !(LayerBit(h->layer) & filter.mask)) return false;
    return true;
  }
};

// Bullet hands over a compound's child index in m_triangleIndex. A null info gives part 0, and
// PartOf also falls back to part 0 for an index out of range; for handles that are not bodies it
// ignores the index.
int PartIndex(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : 0;
}

RaycastHit MakeHit(Collider& collider, const btVector3& point, const btVector3& normal,
                   float distance) {
  RaycastHit hit;
  hit.collider = &collider;
  hit.object = &collider.GetObject();
  hit.rigidbody = collider.AttachedRigidbody();
  hit.point = ToGlm(point);
  // A normal near zero length cannot be normalized without dividing by about zero, so straight up
  // stands in for it.
  hit.normal = ToGlm(normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized());
  hit.distance = distance;
  hit.layer = collider.GetObject().Layer();
  return hit;
}

// Puts the filter in front of Bullet's own closest-hit bookkeeping, so a rejected hit leaves no
// trace in the result.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on huge boxes
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = QueryAccess::Accept(filter, r.m_collisionObject, PartIndex(r.m_localShapeInfo));
    // Returning the fraction unchanged keeps the ray at its present length, so a filtered-out
    // collider does not hide what lies behind it.
    if (!c) return m_closestHitFraction;
    // No comparison is needed: the base call expects a hit no farther than the current fraction
    // and then lowers it, so the last collider stored belongs to the closest hit.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  Collider* collider = nullptr;
};

// Gathers hits in the order they are reported, which need not be by distance; RaycastAll sorts
// them afterwards. m_closestHitFraction is left alone, so a near hit does not shorten the ray.
struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(const btVector3& from, const btVector3& to, QueryFilter f)
      : from(from), to(to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = QueryAccess::Accept(filter, r.m_collisionObject, PartIndex(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    // A normal in the object's space is turned by the object's rotation alone, as a direction has
    // no position to move.
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 point(0, 0, 0);
    // The ray result carries a fraction but no point. From (0,0,0) to (10,0,0), a fraction of 0.25
    // gives (2.5,0,0).
    point.setInterpolate3(from, to, r.m_hitFraction);
    hits.push_back({c, point, normal, r.m_hitFraction});
    return m_closestHitFraction;  // keep looking
  }
  struct Hit {
    Collider* collider;
    btVector3 point, normal;
    float fraction;
  };
  btVector3 from, to;
  QueryFilter filter;
  std::vector<Hit> hits;
};

// Stops at the first accepted hit.
struct AnyRay : btCollisionWorld::RayResultCallback {
  explicit AnyRay(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    if (!QueryAccess::Accept(filter, r.m_collisionObject, PartIndex(r.m_localShapeInfo)))
      return m_closestHitFraction;
    hit = true;
    m_closestHitFraction = 0.f;  // nothing more to look for
    return 0.f;
  }
  QueryFilter filter;
  bool hit = false;
};

// The sweep counterpart of ClosestRay: same filter, same rule that a rejected hit returns the
// fraction unchanged.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = QueryAccess::Accept(filter, r.m_hitCollisionObject, part);
    if (!c) return m_closestHitFraction;
    collider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  Collider* collider = nullptr;
};

// Collects colliders rather than contact points. A body with several parts inside the sphere
// contributes a collider for each accepted part.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  explicit Overlaps(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccess::MayAccept(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are still slightly apart. A positive distance is a gap and
    // is dropped; exact touching, at 0, counts as overlap.
    if (p.getDistance() > 0.f) return 0.f;
    const btCollisionObject* o0 = w0->getCollisionObject();
    // The query object may arrive as either side. It has no user pointer, so the side without a
    // handle is the probe and the other one is the candidate.
    const bool firstIsQuery = HandleOf(o0) == nullptr;
    Collider* c = QueryAccess::Accept(filter, firstIsQuery ? w1->getCollisionObject() : o0,
                                      firstIsQuery ? index1 : index0);
    // One pair can yield several contact points, so a collider already found is not added again.
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0.f;
  }
  QueryFilter filter;
  std::vector<Collider*> found;
};

// With Upper, gives the box around a segment whichever way it runs: (0,5,0) and (10,-5,0) give
// (0,-5,0) and (10,5,0). The first argument is a copy, so the caller's vector stays as it was.
btVector3 Lower(btVector3 a, const btVector3& b) {
  a.setMin(b);
  return a;
}
btVector3 Upper(btVector3 a, const btVector3& b) {
  a.setMax(b);
  return a;
}

// The direction need not have unit length, but its squared length must exceed 1e-12 (longer than
// 1e-6) so that glm::normalize has something to divide by. A zero, negative or NaN distance fails;
// infinity passes.
bool ValidRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
  return bt::Finite(origin) && bt::Finite(direction) && glm::dot(direction, direction) > 1e-12f &&
         !std::isnan(maxDistance) && maxDistance > 0.f;
}

}  // namespace

// Although const, a query may rebuild Bullet objects through impl_. Structure is synced first,
// then bounds are refreshed, and the cast comes last because it relies on both.
std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers) const {
  if (!ValidRay(origin, direction, maxDistance)) return std::nullopt;
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  // The bounds of resting kinematic bodies can lag behind their poses, so those near the ray's box
  // are updated before the cast.
  impl_->RefreshRestingBounds(Lower(from, to), Upper(from, to));
  ClosestRay callback(from, to, {layerMask, triggers == QueryTriggers::Collide});
  bt::CastRay(impl_->world, from, to, callback);
  if (!callback.hasHit() || !callback.collider) return std::nullopt;
  // The fraction is relative to the capped length: 0.25 of a 40 unit ray is a distance of 10.
  return MakeHit(*callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction * length);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask,
                                                 QueryTriggers triggers) const {
  std::vector<RaycastHit> out;
  if (!ValidRay(origin, direction, maxDistance)) return out;
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  impl_->RefreshRestingBounds(Lower(from, to), Upper(from, to));
  AllRays callback(from, to, {layerMask, triggers == QueryTriggers::Collide});
  bt::CastRay(impl_->world, from, to, callback);
  // Stable, so hits at the same fraction keep the order in which they were found.
  std::stable_sort(callback.hits.begin(), callback.hits.end(),
                   [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
  for (const auto& h : callback.hits)
    out.push_back(MakeHit(*h.collider, h.point, h.normal, h.fraction * length));
  return out;
}

// Answers yes or no for bodies alone: it walks the body list, so static colliders and triggers
// with their own objects are not considered.
bool PhysicsWorld::RayTouchesBody(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, const Rigidbody* except,
                                  std::uint32_t layerMask) const {
  if (!ValidRay(origin, direction, maxDistance)) return false;
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  impl_->RefreshRestingBounds(Lower(from, to), Upper(from, to));
  // A body's parts are its object in the world, so only the bodies need a look.
  AnyRay callback({layerMask, false});
  bt::SegmentRay ray(from, to, callback);
  for (const Rigidbody* rb : impl_->bodies) {
    const btRigidBody* body = rb->body_.get();
    // `except` lets a caller leave out one body, such as its own. A body without a broadphase
    // handle is not in the world at the moment.
    if (rb == except || !body || !body->getBroadphaseHandle()) continue;
    if (!QueryAccess::MayAccept(callback.filter, body)) continue;
    ray.Test(*body);
    if (callback.hit) return true;
  }
  return false;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) const {
  // Written as !(radius > 0) so that a NaN radius is refused along with zero and negative ones.
  if (!ValidRay(origin, direction, maxDistance) || !(radius > 0.f)) return std::nullopt;
  impl_->SyncStructure();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  const btVector3 r(radius, radius, radius);
  // The swept volume reaches a radius beyond the centre's path on every axis: x from 0 to 10 with
  // radius 0.5 becomes -0.5 to 10.5.
  impl_->RefreshRestingBounds(Lower(from, to) - r, Upper(from, to) + r);
  btSphereShape sphere(radius);
  ClosestSweep callback(from, to, {layerMask, triggers == QueryTriggers::Collide});
  impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), callback);
  if (!callback.hasHit() || !callback.collider) return std::nullopt;
  // The distance is how far the centre travels, not how far away the hit point is. A sphere of
  // radius 1 whose centre starts 10 from a facing wall stops at 9; with a length of 20 that is
  // fraction 0.45.
  return MakeHit(*callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction * length);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) const {
  // Unlike a cast's distance, the radius has no cap, so an infinite one is refused here.
  if (!bt::Finite(center) || !(radius > 0.f) || !std::isfinite(radius)) return {};
  impl_->SyncStructure();
  const btVector3 r(radius, radius, radius);
  impl_->RefreshRestingBounds(ToBt(center) - r, ToBt(center) + r);
  btSphereShape sphere(radius);
  // The probe and its shape live on the stack and are not added to the world; contactTest just
  // borrows them for the call.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Overlaps callback({layerMask, triggers == QueryTriggers::Collide});
  impl_->world.contactTest(&probe, callback);
  return callback.found;
}

}  // namespace gh
