// The procedural interior of a car, one style per body category: seats, dashboard with
// gauges and console, door panels, pillars and roof lining, and a steering wheel that
// turns with the steering. Built in the car root's space from the cabin's extents.
#pragma once

#include <glm/glm.hpp>
#include <span>

#include "platform/core/Ref.h"
#include "profile/VehicleCategory.h"

namespace gh {

class Object;
class WheelCollider;

// The cabin's inside, in the car root's coordinates (+Z forward, +Y up, +X right).
struct InteriorFit {
  float floorY = 0.3f;      // top of the floor
  float beltY = 0.85f;      // the window line
  float roofY = 1.35f;      // underside of the roof
  float dashZ = 0.85f;      // foot of the windscreen
  float rearZ = -1.1f;      // back of the cabin
  float halfWidth = 0.8f;   // inner half width
  float driverSide = -1.f;  // -1: the driver sits left (towards -X); +1: right

  // A fit guessed from the body's size: length, width, height (ground to roof),
  // wheelbase and ground clearance, with the ground at y = `groundY` and the middle of
  // the wheelbase at z = 0.
  static InteriorFit FromBody(float width, float height, float wheelbase, float clearance,
                              float groundY = 0.f);
};

struct InteriorLayout {
  Ref<Object> root;           // "Interior", below the car root
  Ref<Object> steeringWheel;  // turns about its local +Z
  glm::vec3 driverEye{0.f};   // where a first-person camera belongs, car space
};

class InteriorModel {
 public:
  // Builds the interior under `car` for `category`; the steering wheel follows the mean
  // steer angle of `steeredWheels` (usually the two front wheels).
  static InteriorLayout Build(Object& car, VehicleCategory category, const InteriorFit& fit,
                              std::span<WheelCollider* const> steeredWheels);
};

}  // namespace gh
