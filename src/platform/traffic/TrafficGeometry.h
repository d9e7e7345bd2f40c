// Small geometry helpers shared by the traffic system's source files.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gh::traffic {

// The rotation that looks along `forward` with `up` as near its up as it can be.
inline glm::quat Facing(const glm::vec3& forward, const glm::vec3& up) {
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  const float rr = glm::dot(r, r);  // normalize's own sum, its root taken once
  r = rr < 1e-10f ? glm::vec3(1.f, 0.f, 0.f) : r * glm::inversesqrt(rr);
  const glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

inline glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}

}  // namespace gh::traffic
