// An axis-aligned box (mesh bounds, culling): empty until a point is added.
#pragma once

#include <glm/glm.hpp>
#include <limits>

namespace gh {

struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  bool Empty() const { return min.x > max.x; }
  glm::vec3 Center() const { return Empty() ? glm::vec3(0.f) : (min + max) * 0.5f; }
  glm::vec3 Size() const { return Empty() ? glm::vec3(0.f) : max - min; }
  void Encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    if (b.Empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  // The box around this one after `m` (a world matrix) is applied.
  Bounds Transformed(const glm::mat4& m) const {
    Bounds out;
    if (Empty()) return out;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y,
                             (i & 4) ? max.z : min.z);
      out.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.f)));
    }
    return out;
  }
};

}  // namespace gh
