// Plain values the physics world hands out: layer masks, force modes, ray-cast hits,
// collisions and contact events. Pointers in them are valid for the frame they came in.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace gh {

class Collider;
class Object;
class Rigidbody;

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t LayerBit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (1u << layer) : 0u;
}

// How AddForce and friends read their vector (mass-dependent or not, over a step or at once).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Whether queries report trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Object* object = nullptr;  // the hit collider's object
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;
  int layer = 0;  // layer of the hit collider's object
};

// One collision as seen from one of the two objects: "other" is the object it touched.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body (null for a static collider)
  Object* object = nullptr;        // the other body's object, else the other collider's
  Collider* thisCollider = nullptr;
  glm::vec3 point{0.f};             // deepest contact point, world space
  glm::vec3 normal{0.f, 1.f, 0.f};  // points from the other object towards this one
  glm::vec3 relativeVelocity{
      0.f};                // other's velocity minus this one's at the point, before the step
  glm::vec3 impulse{0.f};  // impulse the step applied to this object
  int contactCount = 0;
};

enum class ContactPhase { Enter, Stay, Exit };

// Raised on the world for every pair, after the components of both objects were told.
struct ContactEvent {
  ContactPhase phase = ContactPhase::Enter;
  bool trigger = false;
  Collider* a = nullptr;
  Collider* b = nullptr;
};

}  // namespace gh
