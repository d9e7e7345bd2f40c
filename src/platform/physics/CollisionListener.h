// The interface a component implements (next to Component) to hear about collisions and
// trigger overlaps of its object; every hook is called once per physics step and pair.
#pragma once

#include "platform/physics/PhysicsTypes.h"

namespace gh {

class CollisionListener {
 public:
  virtual ~CollisionListener() = default;

  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  // `other` is the collider on the far side of the overlap (trigger or not).
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
};

}  // namespace gh
