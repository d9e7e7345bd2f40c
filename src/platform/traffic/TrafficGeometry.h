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

// Facing along forward * c + right * s for a road frame's unit, square `forward` and `right`
// (with c * c + s * s = 1): the frame's own up, and no roots taken.
inline glm::quat FacingOnFrame(const glm::vec3& forward, const glm::vec3& right, float c, float s) {
  return glm::quat_cast(
      glm::mat3(right * c - forward * s, glm::cross(forward, right), forward * c + right * s));
}

inline glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}

}  // namespace gh::traffic
