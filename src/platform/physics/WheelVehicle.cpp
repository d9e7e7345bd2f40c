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

Collider* ColliderOf(const WheelRaycaster::Hit& hit) {
  const PhysicsHandle* h = HandleOf(hit.object);
  if (!h) return nullptr;
  if (h->kind != PhysicsHandle::Kind::Body) return h->collider;
  const auto parts = h->body->Colliders();
  if (parts.empty()) return nullptr;
  return parts[(hit.part >= 0 && hit.part < static_cast<int>(parts.size())) ? hit.part : 0];
}

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const Rigidbody& self, std::uint32_t mask)
      : ClosestRayResultCallback(from, to), self(self), mask(mask) {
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
    // passed by, and the ray goes on to the ground beneath.
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const btVector3 along = (m_rayToWorld - m_rayFromWorld).normalized();
    if (normal.dot(-along) < kSteepestFacing * normal.length()) return m_closestHitFraction;
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }

  // Cosine of the widest angle between the ray and a face the tyre can stand on (60 degrees:
  // well past any slope or roll the car drives on).
  static constexpr float kSteepestFacing = 0.5f;

  const Rigidbody& self;
  std::uint32_t mask;
  int part = 0;
};

// Effective inverse mass of a body at an arm along a direction: 1/m + (r×d)·I⁻¹(r×d).
float InverseMassAlong(float invMass, const btMatrix3x3& invInertia, const btVector3& arm,
                       const btVector3& direction, btVector3& angular) {
  angular = arm.cross(direction);
  return invMass + angular.dot(invInertia * angular);
}

float Sanitized(float value, float fallback, float low) {
  return std::isfinite(value) ? std::max(value, low) : fallback;
}

}  // namespace

// --- raycaster ---------------------------------------------------------------------------
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
  WheelRay ray(from, to, self_, mask);
  bt::CastRay(world_, from, to, ray);
  if (!ray.hasHit()) {
    hits_.push_back({});
    return nullptr;
  }
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  hits_.push_back({ray.m_collisionObject, ray.part});
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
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
  raycaster.mask = rb_.world_ ? rb_.world_->CollisionMask(rb_.handle_.layer) : kAllLayers;
  // Wheel places are read relative to the car's object, whose transform may show an
  // interpolated pose: both lag alike, so the offset is exact.
  const Transform& car = rb_.GetTransform();
  const glm::quat toCar = glm::inverse(car.Rotation());
  const glm::vec3 carPosition = car.Position();
  const float mass = chassis.getInvMass() > 0.f ? 1.f / chassis.getInvMass() : 1.f;
  for (int i = 0; i < getNumWheels(); ++i) {
    const WheelCollider& w = *wheels_[i];
    const WheelColliderSettings& s = w.settings;
    btWheelInfo& info = m_wheelInfo[i];
    // The collider's place may move (track offsets, suspension tricks): follow it.
    info.m_chassisConnectionPointCS =
        ToBt(toCar * (w.GetTransform().Position() - carPosition) - rb_.com_);
    info.m_wheelsRadius = Sanitized(s.radius, 0.34f, 0.05f);
    info.m_suspensionRestLength1 = Sanitized(s.suspensionDistance, 0.2f, 0.01f);
    info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100.f;
    info.m_suspensionStiffness = Sanitized(s.spring, 35000.f, 0.f) / mass;
    info.m_wheelsDampingCompression = Sanitized(s.damper, 4500.f, 0.f) / mass;
    info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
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
    w.poseRotation_ = chassisRotation * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(w.spin_, glm::vec3(1, 0, 0));
    w.hasPose_ = true;
  }
}

void WheelVehicle::FreeSpin(WheelCollider& w, float inertia, float dt) const {
  float omega = w.omega_ + w.motorTorque_ * dt / inertia;
  const float hold = (w.brakeTorque_ + kAirSpinDrag) * dt / inertia;
  omega = std::abs(omega) <= hold ? 0.f : omega - std::copysign(hold, omega);
  w.omega_ = std::clamp(omega, -kMaxOmega, kMaxOmega);
  w.grounded_ = false;
  w.sliding_ = false;
  w.hit_ = WheelHit{};
}

void WheelVehicle::updateFriction(btScalar dt) {
  btRigidBody& chassis = *getRigidBody();
  const int count = getNumWheels();
  if (count == 0 || dt <= 0.f) return;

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
      if (!body->isStaticOrKinematicObject()) row.ground = body;
    }
    const float slide =
        wheel.sliding_ ? std::clamp(Sanitized(s.slideFactor, 0.85f, 0.f), 0.f, 1.f) : 1.f;
    row.limitX = Sanitized(s.forwardStiffness, 1.f, 0.f) * slide * row.load * dt;
    row.limitY = Sanitized(s.sidewaysStiffness, 1.f, 0.f) * slide * row.load * dt;
    row.brakeLimit = (wheel.brakeTorque_ + kRollingResistance * row.load * radius) * dt;

    row.arm = row.point - com;
    row.armSide = row.arm - up * (row.arm.dot(up) * (1.f - info.m_rollInfluence));
    row.kx = InverseMassAlong(invMass, invInertia, row.arm, row.forward, row.angularX);
    row.ky = InverseMassAlong(invMass, invInertia, row.armSide, row.side, row.angularY);

    wheel.omega_ += wheel.motorTorque_ * dt / inertia;
    rows.push_back(row);
  }

  for (int iteration = 0; iteration < kFrictionIterations; ++iteration) {
    for (Row& row : rows) {
      WheelCollider& wheel = *row.wheel;
      // Brakes and rolling resistance hold the wheel's spin.
      if (row.brakeLimit > 0.f) {
        const float target =
            std::clamp(row.pb - wheel.omega_ * row.inertia, -row.brakeLimit, row.brakeLimit);
        wheel.omega_ += (target - row.pb) / row.inertia;
        row.pb = target;
      }
      // Tyre: the patch should roll with the wheel and not slide sideways.
      const btVector3 patch = v + w.cross(row.arm) - row.groundVelocity;
      const float slip = patch.dot(row.forward) - wheel.omega_ * row.radius;
      const float dx = -slip / (row.kx + row.radius * row.radius / row.inertia);
      const btVector3 patchSide = v + w.cross(row.armSide) - row.groundVelocity;
      const float dy = -patchSide.dot(row.side) / row.ky;
      float nx = row.px + dx;
      float ny = row.py + dy;
      row.clamped = false;
      if (row.limitX <= 0.f || row.limitY <= 0.f) {
        nx = ny = 0.f;
        row.clamped = true;
      } else {
        const float ex = nx / row.limitX, ey = ny / row.limitY;
        const float ellipse = ex * ex + ey * ey;
        if (ellipse > 1.f) {
          const float k = 1.f / std::sqrt(ellipse);
          nx *= k;
          ny *= k;
          row.clamped = true;
        }
      }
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
      row.ground->applyImpulse(-(row.forward * row.px + row.side * row.py),
                               row.point - row.ground->getCenterOfMassPosition());
      row.ground->activate();
    }
    wheel.omega_ = std::clamp(wheel.omega_, -kMaxOmega, kMaxOmega);
    const btVector3 patch = v + w.cross(row.arm) - row.groundVelocity;
    const float along = patch.dot(row.forward);
    const float across = patch.dot(row.side);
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
