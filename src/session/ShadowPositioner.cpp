/*
 * Each frame a ray straight down from the car's position finds the surface below, and the object
 * is moved there and turned to the car's heading. Start looks up the car once; without one, Update
 * does nothing.
 */
#include "session/ShadowPositioner.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace gh {

void ShadowPositioner::Start() {
  for (Object* o = GetObject().Parent(); o; o = o->Parent())
    if (o->GetComponent<VehicleController>()) {
      vehicle = o;
      return;
    }
}

void ShadowPositioner::Update() {
  Object* car = vehicle.Get();
  if (!car) return;
  const Transform& ct = car->GetTransform();
  const glm::vec3 origin = ct.Position();
  newPosition.x = origin.x;
  newPosition.z = origin.z;
  const Rigidbody* own = car->GetComponent<Rigidbody>();
  // The first thing below that is not the car itself.
  for (const RaycastHit& hit :
       GetScene().System<PhysicsWorld>().RaycastAll(origin, {0.f, -1.f, 0.f}, kRayLength)) {
    // The ray starts at the car, so its own body can be among the hits.
    if (own && hit.rigidbody == own) continue;
    raycastHit = hit;
    // A hit on layer 8 or 12 still ends the search, so the shadow keeps its previous height, as it
    // does when nothing is hit.
    if (hit.layer != 8 && hit.layer != 12) newPosition.y = hit.point.y + kLift;
    break;
  }
  const glm::vec3 forward = ct.Forward();
  // Forward (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90; pitch and roll are left out.
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  Transform& t = GetTransform();
  t.SetEulerAngles({0.f, yaw, 0.f});
  t.SetPosition(newPosition);
}

}  // namespace gh
