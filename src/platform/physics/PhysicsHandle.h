// What every Bullet collision object points back to: the collider or body it stands for.
// Lives inside its component, so it stays valid for as long as the component does.
#pragma once

#include <cstdint>

namespace gh {

class Collider;
class Rigidbody;

struct PhysicsHandle {
  enum class Kind : std::uint8_t { StaticCollider, Trigger, Body };
  Kind kind = Kind::StaticCollider;
  Collider* collider = nullptr;   // StaticCollider and Trigger: the collider itself
  Rigidbody* body = nullptr;      // Body: the body; Trigger: the body it is attached to, if any
  std::uint32_t id = 0;           // creation order in the world: a stable order for events
  int layer = 0;                  // layer the collision filter was set up with
  bool dynamic = false;           // moved by forces (a non-kinematic body)
  bool ignoresKinematic = false;  // a trigger that pairs with no kinematic body
  bool inWorld = false;
};

}  // namespace gh
