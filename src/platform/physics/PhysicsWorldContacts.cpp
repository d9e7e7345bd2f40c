// PhysicsWorld's contacts: the pairs touching after a step, compared with the step before,
// told as enter / stay / exit to the listeners of both objects and to `contacts`.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/core/Object.h"
#include "platform/physics/BoxListCollider.h"
#include "platform/physics/CollisionListener.h"
#include "platform/physics/PhysicsWorld_local.h"

namespace gh {

using bt::ToGlm;
using physics_world::HandleOf;
using physics_world::PartOf;
using Kind = PhysicsHandle::Kind;

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactSlop = 0.02f;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

}  // namespace

namespace physics_world {

namespace {

// The box list `w` is a box of, or null.
const BoxListCollider* BoxListOf(const btCollisionObjectWrapper* w) {
  const PhysicsHandle* h = HandleOf(w->getCollisionObject());
  if (!h || h->kind != Kind::StaticCollider) return nullptr;
  if (w->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return nullptr;
  return dynamic_cast<const BoxListCollider*>(h->collider);
}

// `post` is one upright box of a box list (a trunk, a pole, a length of wall) and `other`
// what struck it. The contact pushes level, at the height of the other body's centre: a hit
// spins the car but cannot tip it, as a car meets a post or a wall with its bumpers and
// sides, whose stiff structure is about as high as its centre of mass. With the normal
// leaning up on the box's edges and the push at the body's corner, a car striking a trunk
// at speed was thrown up and over on its side; a wall met the top edge of the body's box
// (which starts above kerb height), half a metre over the centre of mass, and a car
// glancing off it at 140 km/h rolled to its side.
void LevelContact(btManifoldPoint& point, const btCollisionObjectWrapper* post,
                  const btCollisionObjectWrapper* other, bool postIsB) {
  btVector3 level = point.m_normalWorldOnB;
  level.setY(0.f);
  if (level.length2() < 0.25f) return;  // on the top: it is a step, not a post
  point.m_normalWorldOnB = level.normalized();
  // Whole objects' frames, not the parts': the manifold keeps its points in those.
  const btTransform& postFrame = post->getCollisionObject()->getWorldTransform();
  const btTransform& otherFrame = other->getCollisionObject()->getWorldTransform();
  const btScalar centre = otherFrame.getOrigin().y();
  btVector3& onPost = postIsB ? point.m_positionWorldOnB : point.m_positionWorldOnA;
  btVector3& onOther = postIsB ? point.m_positionWorldOnA : point.m_positionWorldOnB;
  onPost.setY(centre);
  onOther.setY(centre);
  // The manifold refreshes the points from the local ones every step.
  (postIsB ? point.m_localPointB : point.m_localPointA) = postFrame.invXform(onPost);
  (postIsB ? point.m_localPointA : point.m_localPointB) = otherFrame.invXform(onOther);
}

// `wall` is one box of a box list (the manifold's second object when `wallIsB`). A contact
// on the box's end, where the next box carries the wall on, is turned to its side face: a car
// sliding along a wall of boxes met every seam's end face within its penetration of a
// step, and was stopped dead and thrown over.
void SmoothSeamContact(btManifoldPoint& point, const btCollisionObjectWrapper* wall, bool wallIsB) {
  const btTransform& box = wall->getWorldTransform();
  const btMatrix3x3& axes = box.getBasis();
  const btVector3 out = wallIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
  const btVector3 local = axes.transpose() * out;
  const float along = std::abs(local.z());
  if (along <= std::abs(local.x()) || along <= std::abs(local.y())) return;  // a side or top
  const btVector3 touching = wallIsB ? point.m_positionWorldOnA : point.m_positionWorldOnB;
  const float across = (axes.transpose() * (touching - box.getOrigin())).x();
  const btVector3 face = axes.getColumn(0) * (across < 0.f ? -1.f : 1.f);
  point.m_normalWorldOnB = wallIsB ? face : -face;
  // As deep as the point is behind that face, so a fast car is pushed all the way out.
  const auto* shape = static_cast<const btBoxShape*>(wall->getCollisionShape());
  const float half = shape->getHalfExtentsWithMargin().x();
  point.m_distance1 = std::min(point.m_distance1, std::abs(across) - half);
}

}  // namespace

bool SmoothEdgeContact(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                       const btCollisionObjectWrapper* b, int partB, int indexB) {
  for (const bool bIsList : {true, false}) {
    const BoxListCollider* list = BoxListOf(bIsList ? b : a);
    if (!list) continue;
    if (list->Joined()) SmoothSeamContact(point, bIsList ? b : a, bIsList);
    LevelContact(point, bIsList ? b : a, bIsList ? a : b, bIsList);
    return true;
  }
  // The mesh is always the manifold's second object; the utility leaves other pairs alone.
  btAdjustInternalEdgeContacts(point, b, a, partB, indexB);
  return true;
}

}  // namespace physics_world

std::vector<PhysicsWorld::Impl::Contact> PhysicsWorld::Impl::CollectContacts() const {
  std::vector<Contact> out;
  std::unordered_map<std::uint64_t, std::size_t> index;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const PhysicsHandle* h0 = HandleOf(m->getBody0());
    const PhysicsHandle* h1 = HandleOf(m->getBody1());
    if (!h0 || !h1 || !h0->inWorld || !h1->inWorld) continue;
    const bool trigger = h0->kind == Kind::Trigger || h1->kind == Kind::Trigger;
    int deepest = 0;
    float impulse = 0.f;
    for (int p = 0; p < n; ++p) {
      impulse += m->getContactPoint(p).getAppliedImpulse();
      if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance())
        deepest = p;
    }
    const btManifoldPoint& point = m->getContactPoint(deepest);
    if (point.getDistance() > (trigger ? 0.f : kContactSlop)) continue;

    const bool swap = h0->id > h1->id;
    Contact c;
    c.key = PairKey(h0->id, h1->id);
    c.a = swap ? h1 : h0;
    c.b = swap ? h0 : h1;
    c.colliderA = PartOf(*c.a, swap ? point.m_index1 : point.m_index0);
    c.colliderB = PartOf(*c.b, swap ? point.m_index0 : point.m_index1);
    c.trigger = trigger;
    c.point = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
    // Bullet's normal points from body1 towards body0.
    c.normalOnB = swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
    c.impulse = impulse;
    c.deepest = point.getDistance();
    c.count = n;
    auto [it, fresh] = index.emplace(c.key, out.size());
    if (fresh) {
      out.push_back(c);
      continue;
    }
    Contact& merged = out[it->second];  // a compound meets the same body once per part
    merged.impulse += c.impulse;
    merged.count += c.count;
    if (c.deepest < merged.deepest) {
      const float total = merged.impulse;
      const int count = merged.count;
      merged = c;
      merged.impulse = total;
      merged.count = count;
    }
  }
  return out;
}

bool PhysicsWorld::Impl::StillThere(const Contact& c) {
  return c.a->inWorld && c.b->inWorld && (!c.colliderA || c.colliderA->world_) &&
         (!c.colliderB || c.colliderB->world_);
}

Object* PhysicsWorld::Impl::BodyObject(const PhysicsHandle& h) {
  if (h.body) return &h.body->GetObject();
  return h.collider ? &h.collider->GetObject() : nullptr;
}

std::vector<Object*> PhysicsWorld::Impl::SideObjects(const PhysicsHandle& h, Collider* part) {
  std::vector<Object*> out;
  if (part) out.push_back(&part->GetObject());
  if (h.body && (!part || &h.body->GetObject() != &part->GetObject()))
    out.push_back(&h.body->GetObject());
  return out;
}

glm::vec3 PhysicsWorld::Impl::PointVelocity(const PhysicsHandle& h, const glm::vec3& point) {
  if (h.kind != Kind::Body || !h.body->body_) return glm::vec3(0.f);
  const glm::vec3 com = ToGlm(h.body->body_->getCenterOfMassPosition());
  return h.body->preStepVelocity_ + glm::cross(h.body->preStepAngular_, point - com);
}

Collision PhysicsWorld::Impl::MakeCollision(const Contact& c, bool forA) const {
  const PhysicsHandle& mine = forA ? *c.a : *c.b;
  const PhysicsHandle& other = forA ? *c.b : *c.a;
  Collision out;
  out.collider = forA ? c.colliderB : c.colliderA;
  out.thisCollider = forA ? c.colliderA : c.colliderB;
  out.rigidbody = other.kind == Kind::Body ? other.body : nullptr;
  out.object = other.kind == Kind::Body ? &other.body->GetObject()
                                        : (out.collider ? &out.collider->GetObject() : nullptr);
  out.point = ToGlm(c.point);
  const glm::vec3 normal = ToGlm(c.normalOnB);
  out.normal = forA ? normal : -normal;
  out.impulse = out.normal * c.impulse;
  out.relativeVelocity = PointVelocity(other, out.point) - PointVelocity(mine, out.point);
  out.contactCount = c.count;
  return out;
}

std::vector<CollisionListener*> PhysicsWorld::Impl::ListenersOf(Object* object) {
  std::vector<CollisionListener*> out;
  if (!object || object->IsMarkedForDestruction()) return out;
  for (const auto& component : object->Components()) {
    if (component->IsDestroyed()) continue;
    Component* c = component.get();
    bool& listens = listenerClasses.try_emplace(&typeid(*c), true).first->second;
    if (!listens) continue;
    if (auto* listener = dynamic_cast<CollisionListener*>(c))
      out.push_back(listener);
    else
      listens = false;
  }
  return out;
}

void PhysicsWorld::Impl::Tell(const Contact& c, ContactPhase phase) {
  if (!StillThere(c)) return;
  if (c.trigger) {
    const auto notify = [&](const PhysicsHandle& side, Collider* part, Collider* other) {
      if (!other) return;
      for (Object* object : SideObjects(side, part))
        for (CollisionListener* l : ListenersOf(object)) {
          if (!StillThere(c)) return;
          if (phase == ContactPhase::Enter)
            l->OnTriggerEnter(*other);
          else if (phase == ContactPhase::Stay)
            l->OnTriggerStay(*other);
          else
            l->OnTriggerExit(*other);
        }
    };
    notify(*c.a, c.colliderA, c.colliderB);
    notify(*c.b, c.colliderB, c.colliderA);
  } else {
    for (const bool forA : {true, false}) {
      const Collision collision = MakeCollision(c, forA);
      for (Object* object : SideObjects(forA ? *c.a : *c.b, forA ? c.colliderA : c.colliderB))
        for (CollisionListener* l : ListenersOf(object)) {
          if (!StillThere(c)) return;
          if (phase == ContactPhase::Enter)
            l->OnCollisionEnter(collision);
          else if (phase == ContactPhase::Stay)
            l->OnCollisionStay(collision);
          else
            l->OnCollisionExit(collision);
        }
    }
  }
  if (StillThere(c)) self.contacts.Raise(ContactEvent{phase, c.trigger, c.colliderA, c.colliderB});
}

void PhysicsWorld::Impl::DeliverContacts() {
  std::vector<Contact> now = CollectContacts();
  std::vector<Contact> before = std::move(previous);
  previous = now;  // what the next step compares against; removals purge it
  std::unordered_set<std::uint64_t> beforeKeys, nowKeys;
  for (const Contact& c : before) beforeKeys.insert(c.key);
  for (const Contact& c : now) nowKeys.insert(c.key);
  for (const Contact& c : now)
    Tell(c, beforeKeys.contains(c.key) ? ContactPhase::Stay : ContactPhase::Enter);
  for (const Contact& c : before)
    if (!nowKeys.contains(c.key)) Tell(c, ContactPhase::Exit);
}

}  // namespace gh
