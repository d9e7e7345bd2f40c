#include "platform/physics/WheelVehicle.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Object.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayCast.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace gh {

using bt::ToBt;
using bt::ToGlm;

namespace {

constexpr int kFrictionIterations = 8;
constexpr float kRollingResistance = 0.015f;  // of the load, at the tyre radius
constexpr float kAirSpinDrag = 0.2f;          // N·m holding back a wheel in the air
constexpr float kMaxOmega = 600.f;            // rad/s
constexpr float kSlipReference = 4.f;         // m/s below which slips are taken at this speed
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

const PhysicsHandle* HandleOf(const btCollisionObject* object) {
  return object ? static_cast<const PhysicsHandle*>(object->getUserPointer()) : nullptr;
}

// Only a Body handle needs the part index, to choose among the body's colliders; other kinds carry
// their collider directly. An index out of range falls back to the first: part 5 on a body with
// two colliders gives collider 0.
Collider* ColliderOf(const WheelRaycaster::Hit& hit) {
  const PhysicsHandle* h = HandleOf(hit.object);
  if (!h) return nullptr;
  if (h->kind != PhysicsHandle::Kind::Body) return h->collider;
  const auto parts = h->body->Colliders();
  if (parts.empty()) return nullptr;
  return parts[(hit.part >= 0 && hit.part < static_cast<int>(parts.size())) ? hit.part : 0];
}

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const Rigidbody& self, std::uint32_t mask,
           const btVector3& up)
      : ClosestRayResultCallback(from, to), self(self), mask(mask), up(up) {
    // GJK stays exact against very large boxes (a ground slab), where the default misses.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsHandle* h = HandleOf(object);
    if (!h || !h->inWorld || h->body == &self) return false;
    if (h->kind == PhysicsHandle::Kind::Trigger) return false;
    if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return (LayerBit(h->layer) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // A tyre stands on what faces the ray, not on a wall beside it. A tilted ray met the
    // city kerb's upright face (or a barrier's): Bullet pushes ten times the spring's force
    // off a face that steep, sideways, and threw the car onto its roof. Such a face is
    // passed by, and the ray goes on to the ground beneath. Nor does a tyre stand on a wall
    // when the car leans: a car tipped against the building wall had its rays meet the wall
    // face on, and the springs pushed off the wall and rolled the car over.
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const btVector3 along = (m_rayToWorld - m_rayFromWorld).normalized();
    const btScalar length = normal.length();
    const bool upright = !up.isZero() && normal.dot(up) < kSteepestFacing * length;
    if (upright || normal.dot(-along) < kSteepestFacing * length) {
      steep = true;
      return m_closestHitFraction;
    }
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    shapePart = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : 0;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }

  // Cosine of the widest angle between the ray (and the up) and a face the tyre can stand on
  // (60 degrees: well past any slope or roll the car drives on).
  static constexpr float kSteepestFacing = 0.5f;

  const Rigidbody& self;
  std::uint32_t mask;
  btVector3 up;        // against gravity (zero without it)
  int part = 0;        // triangle of a mesh, child of a compound
  int shapePart = 0;   // the mesh's part
  bool steep = false;  // a face too steep to stand on was passed by
};

// What one wheel ray stood on.
struct Ground {
  const btCollisionObject* object = nullptr;
  int part = 0;
  btVector3 point{0, 0, 0}, normal{0, 1, 0};
  btScalar fraction = 1.f;
};

Ground GroundOf(const WheelRay& ray) {
  if (!ray.hasHit()) return {};
  return {ray.m_collisionObject, ray.part, ray.m_hitPointWorld, ray.m_hitNormalWorld.normalized(),
          ray.m_closestHitFraction};
}

// A wheel's edge ray must stand this much higher than its centre ray to carry the wheel: on
// flat ground a few millimetres either way must not move the contact off the centre.
constexpr float kEdgeStep = 0.02f;
constexpr btScalar kOnFace = 1e-4f;  // barycentric / metres of slack for "on the face"

bool OnTriangle(const btVector3 (&t)[3], const btVector3& p) {
  const btVector3 u = t[1] - t[0], v = t[2] - t[0], w = p - t[0];
  const btScalar uu = u.dot(u), uv = u.dot(v), vv = v.dot(v), wu = w.dot(u), wv = w.dot(v);
  const btScalar d = uu * vv - uv * uv;
  if (d <= SIMD_EPSILON) return false;
  const btScalar b1 = (vv * wu - uv * wv) / d, b2 = (uu * wv - uv * wu) / d;
  return b1 >= -kOnFace && b2 >= -kOnFace && b1 + b2 <= 1.f + kOnFace;
}

// The corners of triangle `index` of mesh part `part`, in world space.
bool MeshTriangle(const btTriangleMeshShape& mesh, const btTransform& frame, int part, int index,
                  btVector3 (&out)[3]) {
  const btStridingMeshInterface* data = mesh.getMeshInterface();
  if (!data || part < 0 || part >= data->getNumSubParts() || index < 0) return false;
  const unsigned char *vertices = nullptr, *indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
  data->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices,
                                         indexStride, faces, indexType, part);
  bool ok = index < faces && (indexType == PHY_INTEGER || indexType == PHY_SHORT) &&
            (vertexType == PHY_FLOAT || vertexType == PHY_DOUBLE);
  for (int k = 0; ok && k < 3; ++k) {
    const unsigned char* at = indices + static_cast<std::ptrdiff_t>(index) * indexStride;
    const int v = indexType == PHY_INTEGER ? reinterpret_cast<const int*>(at)[k]
                                           : reinterpret_cast<const unsigned short*>(at)[k];
    if (v < 0 || v >= vertexCount) {
      ok = false;
      break;
    }
    const unsigned char* corner = vertices + static_cast<std::ptrdiff_t>(v) * vertexStride;
    btVector3 local;
    if (vertexType == PHY_FLOAT) {
      const auto* f = reinterpret_cast<const float*>(corner);
      local.setValue(f[0], f[1], f[2]);
    } else {
      const auto* f = reinterpret_cast<const double*>(corner);
      local.setValue(static_cast<btScalar>(f[0]), static_cast<btScalar>(f[1]),
                     static_cast<btScalar>(f[2]));
    }
    out[k] = frame * (local * mesh.getLocalScaling());
  }
  data->unLockReadOnlyVertexBase(part);
  return ok;
}

// Whether the whole tread (`tread`: half of it, along the axle), carried along the ray onto the
// flat face the centre ray met, is on that face: then the edge rays would meet the same face.
// Only triangles and box faces are known flat; any other shape asks for the edge rays.
bool TreadOnFace(const WheelRay& ray, const btVector3& tread) {
  if (!ray.hasHit() || ray.steep) return false;
  const btVector3 along = (ray.m_rayToWorld - ray.m_rayFromWorld).normalized();
  const btVector3 normal = ray.m_hitNormalWorld.normalized();
  const btScalar facing = normal.dot(along);
  if (facing > -0.1f) return false;
  // From the hit, the edge rays meet the face's plane at ±(tread + along·k).
  const btVector3 reach = tread - along * (normal.dot(tread) / facing);
  const btVector3 ends[2] = {ray.m_hitPointWorld - reach, ray.m_hitPointWorld + reach};

  const btCollisionObject* object = ray.m_collisionObject;
  const btCollisionShape* shape = object->getCollisionShape();
  btTransform frame = object->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (ray.part < 0 || ray.part >= compound->getNumChildShapes()) return false;
    frame = frame * compound->getChildTransform(ray.part);
    shape = compound->getChildShape(ray.part);
  }
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btVector3 local = frame.getBasis().transpose() * normal;
    const int face = local.absolute().maxAxis();
    for (const btVector3& end : ends) {
      const btVector3 p = frame.invXform(end);
      for (int a = 0; a < 3; ++a)
        if (a != face && std::abs(p[a]) > half[a] + kOnFace) return false;
    }
    return true;
  }
  if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    btVector3 triangle[3];
    if (!MeshTriangle(*static_cast<const btTriangleMeshShape*>(shape), frame, ray.shapePart,
                      ray.part, triangle))
      return false;
    return OnTriangle(triangle, ends[0]) && OnTriangle(triangle, ends[1]);
  }
  return false;
}

// Effective inverse mass of a body at an arm along a direction: 1/m + (r×d)·I⁻¹(r×d).
float InverseMassAlong(float invMass, const btMatrix3x3& invInertia, const btVector3& arm,
                       const btVector3& direction, btVector3& angular) {
  // Also hands back r×d, which the solver reuses to turn each impulse into a change of angular
  // velocity.
  angular = arm.cross(direction);
  return invMass + angular.dot(invInertia * angular);
}

// A NaN or infinity gives the fallback, while a finite value is only raised to the lower bound:
// for a radius, NaN becomes 0.34 and -1 becomes 0.05.
float Sanitized(float value, float fallback, float low) {
  return std::isfinite(value) ? std::max(value, low) : fallback;
}

}  // namespace

// --- raycaster ---------------------------------------------------------------------------
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
  const std::size_t wheel = hits_.size();
  const btVector3 tread = wheel < treads.size() ? treads[wheel] : btVector3(0, 0, 0);
  const btVector3 gravity = world_.getGravity();
  const btVector3 up = gravity.fuzzyZero() ? btVector3(0, 0, 0) : -gravity.normalized();
  WheelRay centre(from, to, self_, mask, up);
  bt::CastRay(world_, from, to, centre);
  Ground ground = GroundOf(centre);
  if (!tread.fuzzyZero() && !TreadOnFace(centre, tread)) {
    const btScalar step = kEdgeStep / (to - from).length();
    for (const btScalar side : {-1.f, 1.f}) {
      WheelRay edge(from + tread * side, to + tread * side, self_, mask, up);
      bt::CastRay(world_, edge.m_rayFromWorld, edge.m_rayToWorld, edge);
      const Ground g = GroundOf(edge);
      if (g.object && (!ground.object || g.fraction < ground.fraction - step)) ground = g;
    }
  }
  hits_.push_back({ground.object, ground.part});
  if (!ground.object) return nullptr;
  result.m_hitPointInWorld = ground.point;
  result.m_hitNormalInWorld = ground.normal;
  result.m_distFraction = ground.fraction;
  return const_cast<btCollisionObject*>(ground.object);
}

WheelRaycaster::Hit WheelRaycaster::HitAt(int index) const {
  return (index >= 0 && index < static_cast<int>(hits_.size())) ? hits_[index] : Hit{};
}

// --- vehicle -------------------------------------------------------------------------------
WheelVehicle::WheelVehicle(Rigidbody& body, btDynamicsWorld& world)
    : WheelRaycasterHolder(world, body),
      btRaycastVehicle(btVehicleTuning(), body.body_.get(), &raycaster),
      rb_(body) {
  setCoordinateSystem(0, 1, 2);  // right +X, up +Y, forward +Z
}

// Keeps raw pointers to the colliders, so it must run again before any of them goes away.
void WheelVehicle::Rebuild(std::span<WheelCollider* const> wheels) {
  wheels_.assign(wheels.begin(), wheels.end());
  m_wheelInfo.clear();
  btVehicleTuning tuning;
  for (WheelCollider* w : wheels_) {
    (void)w;
    // Positions and sizes are filled in by BeforeStep.
    addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.2f, 0.34f, tuning,
             false);
  }
  BeforeStep(0.f);
  for (int i = 0; i < getNumWheels(); ++i) updateWheelTransformsWS(m_wheelInfo[i], false);
}

void WheelVehicle::BeforeStep(float) {
  btRigidBody& chassis = *getRigidBody();
  // Read again before each step, so a change of the body's layer reaches the rays.
  raycaster.mask = rb_.world_ ? rb_.world_->CollisionMask(rb_.handle_.layer) : kAllLayers;
  // Wheel places are read relative to the car's object, whose transform may show an
  // interpolated pose: both lag alike, so the offset is exact.
  const Transform& car = rb_.GetTransform();
  const glm::quat toCar = glm::inverse(car.Rotation());
  const glm::vec3 carPosition = car.Position();
  // A static chassis has an inverse mass of 0; a mass of 1 stands in to avoid dividing by zero
  // below.
  const float mass = chassis.getInvMass() > 0.f ? 1.f / chassis.getInvMass() : 1.f;
  for (int i = 0; i < getNumWheels(); ++i) {
    const WheelCollider& w = *wheels_[i];
    const WheelColliderSettings& s = w.settings;
    btWheelInfo& info = m_wheelInfo[i];
    // The collider's place may move (track offsets, suspension tricks): follow it.
    info.m_chassisConnectionPointCS =
        ToBt(toCar * (w.GetTransform().Position() - carPosition) - rb_.com_);
    info.m_wheelsRadius = Sanitized(s.radius, 0.34f, 0.05f);
    // Bullet's ray is rest length plus radius long. With 0.2 + 0.34 = 0.54 m and a hit at fraction
    // 0.8, the ground is 0.432 m down and the suspension is 0.092 m long.
    info.m_suspensionRestLength1 = Sanitized(s.suspensionDistance, 0.2f, 0.01f);
    // The field is in centimetres, hence the factor 100. With travel equal to the rest length, the
    // spring can compress down to zero length.
    info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100.f;
    // Bullet multiplies the spring and damper force by the chassis mass, so dividing here keeps
    // the settings in N/m and N·s/m: 35000 on a 1400 kg car is stored as 25.
    info.m_suspensionStiffness = Sanitized(s.spring, 35000.f, 0.f) / mass;
    info.m_wheelsDampingCompression = Sanitized(s.damper, 4500.f, 0.f) / mass;
    info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
    // High enough that Bullet's force cap does not cut the spring force in practice.
    info.m_maxSuspensionForce = 1.0e9f;
    info.m_rollInfluence = std::clamp(Sanitized(s.rollInfluence, 0.35f, 0.f), 0.f, 1.f);
    info.m_steering = w.steerAngle_ * std::numbers::pi_v<float> / 180.f;
    info.m_engineForce = 0.f;
    info.m_brake = 0.f;
  }
}

void WheelVehicle::updateVehicle(btScalar step) {
  const btRigidBody& chassis = *getRigidBody();
  if (chassis.isStaticOrKinematicObject() || getNumWheels() == 0) return;
  raycaster.BeginStep();
  // The tread's half width along each wheel's steered axle, as the rays will see the chassis.
  const btMatrix3x3& basis = getChassisWorldTransform().getBasis();
  raycaster.treads.resize(wheels_.size());
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    const float steer = m_wheelInfo[static_cast<int>(i)].m_steering;
    const float half =
        0.5f * std::clamp(Sanitized(wheels_[i]->settings.width, 0.25f, 0.f), 0.f, 1.f);
    raycaster.treads[i] = basis * btVector3(std::cos(steer), 0.f, -std::sin(steer)) * half;
  }
  btRaycastVehicle::updateVehicle(step);  // rays, springs, then our updateFriction
  for (WheelCollider* w : wheels_) w->spin_ = std::fmod(w->spin_ + w->omega_ * step, kTwoPi);
}

void WheelVehicle::AfterStep() {
  btRigidBody& chassis = *getRigidBody();
  const glm::quat chassisRotation = ToGlm(chassis.getWorldTransform().getRotation());
  for (int i = 0; i < getNumWheels(); ++i) {
    btWheelInfo& info = m_wheelInfo[i];
    updateWheelTransformsWS(info, false);
    WheelCollider& w = *wheels_[i];
    const btVector3 center =
        info.m_raycastInfo.m_hardPointWS +
        info.m_raycastInfo.m_wheelDirectionWS * info.m_raycastInfo.m_suspensionLength;
    w.posePosition_ = ToGlm(center);
    // Read from right to left: spin about the axle, then steer about the car's up axis, then the
    // chassis rotation. Swapping the first two would make the spin axis ignore the steering.
    w.poseRotation_ = chassisRotation * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(w.spin_, glm::vec3(1, 0, 0));
    w.hasPose_ = true;
  }
}

// Spins a wheel without ground contact. Brake and drag can stop it but not reverse it: with
// inertia 1.156, dt 0.02 and a 500 N·m brake, hold is about 8.65 rad/s, so a wheel at 5 stops and
// one at 20 drops to 11.35. The contact state is cleared too, so a landing wheel starts with full
// static grip.
void WheelVehicle::FreeSpin(WheelCollider& w, float inertia, float dt) const {
  float omega = w.omega_ + w.motorTorque_ * dt / inertia;
  const float hold = (w.brakeTorque_ + kAirSpinDrag) * dt / inertia;
  omega = std::abs(omega) <= hold ? 0.f : omega - std::copysign(hold, omega);
  w.omega_ = std::clamp(omega, -kMaxOmega, kMaxOmega);
  w.grounded_ = false;
  w.sliding_ = false;
  w.hit_ = WheelHit{};
}

// Called from the base updateVehicle once the spring impulses are on the chassis, so the
// velocities read here include them. The solve works on local copies v and w and writes them back
// once at the end.
void WheelVehicle::updateFriction(btScalar dt) {
  btRigidBody& chassis = *getRigidBody();
  const int count = getNumWheels();
  if (count == 0 || dt <= 0.f) return;

  // One row per grounded wheel. Geometry, masses and limits stay fixed during the solve; only the
  // accumulated impulses and the clamped flag change.
  struct Row {
    WheelCollider* wheel = nullptr;
    btRigidBody* ground = nullptr;  // a movable body under the wheel
    btVector3 point, normal, forward, side;
    btVector3 arm, armSide;        // from the centre of mass; side arm raised by roll influence
    btVector3 angularX, angularY;  // arm × direction
    btVector3 groundVelocity{0, 0, 0};
    float kx = 0.f, ky = 0.f;  // inverse effective masses
    float radius = 0.34f, inertia = 1.f, limitX = 0.f, limitY = 0.f, brakeLimit = 0.f;
    float px = 0.f, py = 0.f, pb = 0.f;  // accumulated impulses
    float load = 0.f;
    bool clamped = false;
  };
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));

  btVector3 v = chassis.getLinearVelocity();
  btVector3 w = chassis.getAngularVelocity();
  const float invMass = chassis.getInvMass();
  const btMatrix3x3& invInertia = chassis.getInvInertiaTensorWorld();
  const btVector3 com = chassis.getCenterOfMassPosition();
  const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
  const btVector3 up = basis.getColumn(1);

  for (int i = 0; i < count; ++i) {
    WheelCollider& wheel = *wheels_[i];
    const btWheelInfo& info = m_wheelInfo[i];
    const WheelColliderSettings& s = wheel.settings;
    const float radius = info.m_wheelsRadius;
    // Half m·r², a solid disc: 20 kg at 0.34 m gives 1.156 kg·m². The floor keeps the divisions by
    // inertia from blowing up on tiny wheels.
    const float inertia = std::max(0.5f * Sanitized(s.mass, 20.f, 1.f) * radius * radius, 0.05f);
    if (!info.m_raycastInfo.m_isInContact) {
      FreeSpin(wheel, inertia, dt);
      continue;
    }
    Row row;
    row.wheel = &wheel;
    row.radius = radius;
    row.inertia = inertia;
    row.point = info.m_raycastInfo.m_contactPointWS;
    row.normal = info.m_raycastInfo.m_contactNormalWS;
    const float steer = info.m_steering;
    // Steer 0 gives the car's right and 90 degrees gives (0, 0, -1); on flat ground the cross
    // product with the normal then yields forward (1, 0, 0), matching the rotation in AfterStep.
    // Removing the normal part next keeps tyre forces in the contact plane.
    btVector3 side = basis * btVector3(std::cos(steer), 0.f, -std::sin(steer));
    side -= row.normal * row.normal.dot(side);
    if (side.fuzzyZero()) side = basis.getColumn(0);
    row.side = side.normalized();
    row.forward = row.side.cross(row.normal).normalized();
    row.load = std::clamp(info.m_wheelsSuspensionForce, 0.f, info.m_maxSuspensionForce);

    const WheelRaycaster::Hit hit = raycaster.HitAt(i);
    if (btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object))) {
      row.groundVelocity =
          body->getVelocityInLocalPoint(row.point - body->getCenterOfMassPosition());
      // Static and kinematic ground still counts through its velocity, so a car rides along on a
      // moving platform, but only a dynamic body takes the reaction impulse.
      if (!body->isStaticOrKinematicObject()) row.ground = body;
    }
    // Uses the sliding state of the previous step, so a tyre that broke loose has to come back
    // under the lower limit to grip again. A 3500 N load at dt 0.02 allows 70 N·s, or 59.5 while
    // sliding.
    const float slide =
        wheel.sliding_ ? std::clamp(Sanitized(s.slideFactor, 0.85f, 0.f), 0.f, 1.f) : 1.f;
    row.limitX = Sanitized(s.forwardStiffness, 1.f, 0.f) * slide * row.load * dt;
    row.limitY = Sanitized(s.sidewaysStiffness, 1.f, 0.f) * slide * row.load * dt;
    row.brakeLimit = (wheel.brakeTorque_ + kRollingResistance * row.load * radius) * dt;

    row.arm = row.point - com;
    // Shortens the vertical part of the arm so side forces roll the body less: with the contact
    // 0.5 m below the centre of mass and influence 0.35, they act only 0.175 m below it.
    row.armSide = row.arm - up * (row.arm.dot(up) * (1.f - info.m_rollInfluence));
    row.kx = InverseMassAlong(invMass, invInertia, row.arm, row.forward, row.angularX);
    row.ky = InverseMassAlong(invMass, invInertia, row.armSide, row.side, row.angularY);

    wheel.omega_ += wheel.motorTorque_ * dt / inertia;
    rows.push_back(row);
  }

  // An impulse at one wheel changes v and w for all the others, so the rows are solved in turn and
  // repeated to settle on a shared result.
  for (int iteration = 0; iteration < kFrictionIterations; ++iteration) {
    for (Row& row : rows) {
      WheelCollider& wheel = *row.wheel;
      // Brakes and rolling resistance hold the wheel's spin.
      if (row.brakeLimit > 0.f) {
        // Aims for the impulse that stops the wheel, clamping the running total rather than each
        // pass, so eight passes cannot brake more than one step allows. At 10 rad/s and inertia
        // 1.156 the need is -11.56; a limit of 6 leaves about 4.81 rad/s.
        const float target =
            std::clamp(row.pb - wheel.omega_ * row.inertia, -row.brakeLimit, row.brakeLimit);
        wheel.omega_ += (target - row.pb) / row.inertia;
        row.pb = target;
      }
      // Tyre: the patch should roll with the wheel and not slide sideways.
      const btVector3 patch = v + w.cross(row.arm) - row.groundVelocity;
      const float slip = patch.dot(row.forward) - wheel.omega_ * row.radius;
      // An impulse changes the slip through both the chassis and the wheel, so their inverse
      // masses add up. With slip -2.02, kx 0.001 and r²/I 0.1, dx is 20: the tread slows by 2 m/s
      // and the chassis point gains 0.02.
      const float dx = -slip / (row.kx + row.radius * row.radius / row.inertia);
      // Measured at the raised arm, the same one behind ky and angularY; mixing the two arms would
      // make the correction miss its target.
      const btVector3 patchSide = v + w.cross(row.armSide) - row.groundVelocity;
      const float dy = -patchSide.dot(row.side) / row.ky;
      float nx = row.px + dx;
      float ny = row.py + dy;
      row.clamped = false;
      // Without load or grip there is no ellipse to divide by, so the accumulated impulses are
      // taken back to zero.
      if (row.limitX <= 0.f || row.limitY <= 0.f) {
        nx = ny = 0.f;
        row.clamped = true;
      } else {
        const float ex = nx / row.limitX, ey = ny / row.limitY;
        const float ellipse = ex * ex + ey * ey;
        if (ellipse > 1.f) {
          // Scales both impulses alike, keeping their ratio to the limits. For ex 0.9 and ey 1.2
          // the ellipse is 2.25 and k is 2/3, which gives 0.6 and 0.8, exactly on the edge.
          const float k = 1.f / std::sqrt(ellipse);
          nx *= k;
          ny *= k;
          row.clamped = true;
        }
      }
      // Earlier passes are already in v, w and omega_, so only the difference is applied.
      const float ix = nx - row.px, iy = ny - row.py;
      row.px = nx;
      row.py = ny;
      v += (row.forward * ix + row.side * iy) * invMass;
      w += invInertia * (row.angularX * ix + row.angularY * iy);
      wheel.omega_ -= ix * row.radius / row.inertia;
    }
  }

  chassis.setLinearVelocity(v);
  chassis.setAngularVelocity(w);
  for (const Row& row : rows) {
    WheelCollider& wheel = *row.wheel;
    if (row.ground) {
      // The ground body gets the opposite of the total impulse once, after the solve, and is woken
      // because a sleeping body would not move.
      row.ground->applyImpulse(-(row.forward * row.px + row.side * row.py),
                               row.point - row.ground->getCenterOfMassPosition());
      row.ground->activate();
    }
    wheel.omega_ = std::clamp(wheel.omega_, -kMaxOmega, kMaxOmega);
    const btVector3 patch = v + w.cross(row.arm) - row.groundVelocity;
    const float along = patch.dot(row.forward);
    const float across = patch.dot(row.side);
    // The floor of 4 m/s keeps slips calm near standstill: a tread 1 m/s faster than a road
    // passing at 0.5 m/s reads 0.25 instead of a full 1.
    const float reference = std::max(patch.length(), kSlipReference);
    wheel.grounded_ = true;
    wheel.sliding_ = row.clamped;
    WheelHit& hit = wheel.hit_;
    hit.point = ToGlm(row.point);
    hit.normal = ToGlm(row.normal);
    hit.forwardDir = ToGlm(row.forward);
    hit.sidewaysDir = ToGlm(row.side);
    hit.collider = ColliderOf(raycaster.HitAt(wheel.index_));
    hit.force = row.load;
    hit.forwardSlip = std::clamp(
        (wheel.omega_ * row.radius - along) / std::max(std::abs(along), kSlipReference), -1.f, 1.f);
    hit.sidewaysSlip = std::clamp(across / reference, -1.f, 1.f);
  }
}

}  // namespace gh
