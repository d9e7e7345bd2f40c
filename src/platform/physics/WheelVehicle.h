// The raycast vehicle behind a Rigidbody with wheel colliders (private to the physics
// world, which updates it just before each step's integration rather than as an action):
// Bullet's btRaycastVehicle casts the suspension rays and springs, and our tyre
// model replaces its friction. Each wheel keeps its own spin; motor and brake torque act
// on that spin, and the contact patch turns slip into grip with a sequential-impulse
// solve of brake, longitudinal and lateral friction inside a friction ellipse.
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace gh {

class Rigidbody;
class WheelCollider;

// Casts one vehicle's wheel rays: skips its own body and triggers, honours the layer
// matrix, and remembers what each wheel stood on, one entry per call in wheel order.
//
// A wheel stands on the highest ground under its tread, not only under its centre: running
// along a kerb with the tyre half over the edge, the one ray at the centre dropped off the
// kerb (or, tilted, went in under its top and met nothing), the wheel fell and the body came
// down on the kerb's edge. The centre ray goes first; rays at the tread's two edges follow
// only where the tread reaches past the face the centre ray met (a kerb edge, the end of a
// box), which on a road of long flat triangles is a small share of the steps.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  struct Hit {
    const btCollisionObject* object = nullptr;
    int part = 0;  // compound child hit
  };

  WheelRaycaster(btDynamicsWorld& world, const Rigidbody& self) : world_(world), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;
  void BeginStep() { hits_.clear(); }
  Hit HitAt(int index) const;

  std::uint32_t mask = kAllLayers;
  // Per wheel, half its tread along the axle in world space (zero: the centre ray alone).
  std::vector<btVector3> treads;

 private:
  btDynamicsWorld& world_;
  const Rigidbody& self_;
  std::vector<Hit> hits_;
};

// Base-from-member: the raycaster must exist before btRaycastVehicle is built with it.
struct WheelRaycasterHolder {
  WheelRaycasterHolder(btDynamicsWorld& world, const Rigidbody& self) : raycaster(world, self) {}
  WheelRaycaster raycaster;
};

class WheelVehicle : private WheelRaycasterHolder, public btRaycastVehicle {
 public:
  WheelVehicle(Rigidbody& body, btDynamicsWorld& world);

  // Sets up one Bullet wheel per collider, in this order.
  void Rebuild(std::span<WheelCollider* const> wheels);
  // Copies the colliders' settings, positions and steering before a step.
  void BeforeStep(float dt);
  // Updates the wheels' world poses after the chassis pose was written back.
  void AfterStep();

  void updateVehicle(btScalar step) override;
  void updateFriction(btScalar step) override;

 private:
  void FreeSpin(WheelCollider& wheel, float inertia, float dt) const;

  Rigidbody& rb_;
  std::vector<WheelCollider*> wheels_;
};

}  // namespace gh
