// An axis-aligned rectangle in canvas space (pixels, origin bottom-left, for screen-space
// canvases): the shape of every user-interface element, its clip area and hit area.
#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace gh {

struct Rect {
  glm::vec2 min{0.f};
  glm::vec2 max{0.f};

  static Rect FromCorners(glm::vec2 a, glm::vec2 b) { return {glm::min(a, b), glm::max(a, b)}; }
  glm::vec2 Size() const { return max - min; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  // Edges included on the low side only, so two touching rectangles never share a point.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
  }
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  Rect Intersect(const Rect& o) const {
    Rect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace gh
