// The centre line of a road as a polyline measured by arc length (s, metres), open or
// closed: frames along it (position, heading, right), points at a lateral offset, and the
// projection of a world point back onto it. Lanes and pavements are offsets from it.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace gh {

struct RoadFrame {
  glm::vec3 position{0.f};           // on the centre line
  glm::vec3 forward{0.f, 0.f, 1.f};  // unit heading toward larger s
  glm::vec3 right{1.f, 0.f, 0.f};    // unit, horizontal
};

struct RoadProjection {
  float s = 0.f;         // arc length of the nearest centre-line point
  float lateral = 0.f;   // signed distance along `right` (positive: right of the centre line)
  float height = 0.f;    // the point's height above the centre line there
  float distance = 0.f;  // horizontal distance to the centre line
};

class RoadPath {
 public:
  // At least two points, each distinct from the one before; `closed` joins the last to the
  // first. Bad input (too few points, non-finite values) gives a short straight road.
  RoadPath(std::vector<glm::vec3> points, bool closed);

  float Length() const { return length_; }
  bool Closed() const { return closed_; }
  std::size_t PointCount() const { return points_.size(); }
  const glm::vec3& Point(std::size_t i) const { return points_[i]; }
  float ArcLength(std::size_t i) const { return arc_[i]; }

  // s is wrapped on a closed road and clamped on an open one.
  float Normalise(float s) const;
  // b - a, the shortest way round on a closed road.
  float Delta(float a, float b) const;
  RoadFrame At(float s) const;
  // The same, looking first at the stretch `hint` (a point index kept by the caller between
  // calls, updated here): a car that moved on a little finds its stretch at once.
  RoadFrame At(float s, std::size_t& hint) const;
  glm::vec3 PointAt(float s, float lateral) const;
  // The point index starting the stretch that holds `s` (a good projection hint).
  std::size_t IndexAt(float s) const { return SegmentAt(Normalise(s)); }
  // Nearest point, searched around `hint` (a point index kept by the caller between calls,
  // updated here); a hint out of range searches the whole road.
  RoadProjection Project(const glm::vec3& world, std::size_t& hint) const;

 private:
  std::size_t SegmentAt(float s) const;             // i with arc_[i] <= s < arc_[i + 1]
  RoadFrame FrameOn(std::size_t i, float s) const;  // s (normalised) on stretch i
  std::size_t SegmentCount() const { return closed_ ? points_.size() : points_.size() - 1; }
  glm::vec3 SegmentEnd(std::size_t i) const { return points_[(i + 1) % points_.size()]; }
  void ProjectOnSegment(std::size_t i, const glm::vec3& world, RoadProjection& best,
                        float& bestSquared, std::size_t& bestIndex) const;

  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> tangents_;  // per point, averaged over its two segments
  std::vector<float> arc_;           // per point, and one more for a closed road's end
  float length_ = 0.f;
  bool closed_ = false;
};

}  // namespace gh
