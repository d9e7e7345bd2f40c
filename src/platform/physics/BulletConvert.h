// Conversions between the engine's GLM values and Bullet's; used only inside the
// physics implementation files.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gh::bt {

// Converts vectors, rotations and transforms between GLM and Bullet component by component, and
// tests whether a value is free of NaN and infinity in every component.
inline btVector3 ToBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
// GLM's constructor takes w first and Bullet's takes it last: identity is (1, 0, 0, 0) here and
// (0, 0, 0, 1) there. Mixing them up still compiles.
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

inline bool Finite(float v) {
  return std::isfinite(v);
}
inline bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace gh::bt
