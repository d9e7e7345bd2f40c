#include "platform/traffic/RoadPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace gh {

namespace {
constexpr std::size_t kSearchWindow = 48;
constexpr std::size_t kNearWindow = 4;
constexpr float kOnRoad = 5.f;  // metres from the line within which no other part of it is nearer

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 RightOf(const glm::vec3& forward) {
  const glm::vec3 r(forward.z, 0.f, -forward.x);
  const float len = glm::length(r);
  return len > 1e-6f ? r / len : glm::vec3(1.f, 0.f, 0.f);
}
}  // namespace

RoadPath::RoadPath(std::vector<glm::vec3> points, bool closed) : closed_(closed) {
  for (const glm::vec3& p : points) {
    if (!Finite(p)) continue;
    // Compares with the last point kept. A zero-length segment would have no direction to
    // normalise for the tangents.
    if (!points_.empty() && glm::distance(points_.back(), p) < 1e-3f) continue;
    points_.push_back(p);
  }
  // A loop whose list repeats its first point would otherwise close with a zero-length segment.
  if (closed_ && points_.size() > 2 && glm::distance(points_.front(), points_.back()) < 1e-3f)
    points_.pop_back();
  // The fallback is an open road of length 100, so later queries have at least one segment to work
  // with.
  if (points_.size() < (closed_ ? 3u : 2u)) {
    Log::Error("RoadPath: too few usable points (", points.size(), "); using a straight road");
    points_ = {glm::vec3(0.f), glm::vec3(0.f, 0.f, 100.f)};
    closed_ = false;
  }
  const std::size_t n = points_.size();
  arc_.assign(n + 1, 0.f);
  for (std::size_t i = 0; i < SegmentCount(); ++i)
    arc_[i + 1] = arc_[i] + glm::distance(points_[i], SegmentEnd(i));
  if (!closed_) arc_[n] = arc_[n - 1];
  length_ = arc_[SegmentCount()];

  tangents_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool hasPrev = closed_ || i > 0;
    const bool hasNext = closed_ || i + 1 < n;
    const glm::vec3 prev = hasPrev ? points_[(i + n - 1) % n] : points_[i];
    const glm::vec3 next = hasNext ? points_[(i + 1) % n] : points_[i];
    // Both directions are normalised first, so a long segment weighs no more than a short one. A
    // turn from +Z to +X gives (0.71, 0, 0.71); an exact reversal cancels out and falls back to
    // +Z.
    glm::vec3 t(0.f);
    if (hasPrev) t += glm::normalize(points_[i] - prev);
    if (hasNext) t += glm::normalize(next - points_[i]);
    tangents_[i] = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0.f, 0.f, 1.f);
  }
}

float RoadPath::Normalise(float s) const {
  if (!std::isfinite(s)) return 0.f;
  if (!closed_) return std::clamp(s, 0.f, length_);
  // fmod leaves anything within one length as it is: most calls need no division.
  if (!(std::abs(s) < length_)) s = std::fmod(s, length_);
  return s < 0.f ? s + length_ : s;
}

float RoadPath::Delta(float a, float b) const {
  float d = b - a;
  if (closed_) {
    if (!(std::abs(d) < length_)) d = std::fmod(d, length_);
    if (d > length_ * 0.5f) d -= length_;
    if (d < -length_ * 0.5f) d += length_;
  }
  return d;
}

std::size_t RoadPath::SegmentAt(float s) const {
  const std::size_t segments = SegmentCount();
  const auto end = arc_.begin() + static_cast<std::ptrdiff_t>(segments);
  // Finds the first start beyond s and steps back one. With lengths 0, 10, 25, s = 10 belongs to
  // segment 1. The total is left out of the search, so s at the very end stays in the last
  // segment.
  auto it = std::upper_bound(arc_.begin(), end, s);
  std::size_t i = it == arc_.begin() ? 0 : static_cast<std::size_t>(it - arc_.begin()) - 1;
  return std::min(i, segments - 1);
}

RoadFrame RoadPath::At(float s) const {
  s = Normalise(s);
  return FrameOn(SegmentAt(s), s);
}

RoadFrame RoadPath::At(float s, std::size_t& hint) const {
  s = Normalise(s);
  const std::size_t segments = SegmentCount();
  // The hint's stretch or the next one, as SegmentAt would find them (the last stretch
  // holds s beyond its end too); anything else is searched.
  std::size_t i = segments;
  for (std::size_t k = hint; k < segments && k <= hint + 1; ++k) {
    const bool last = k + 1 == segments;
    if (arc_[k] <= s && (s < arc_[k + 1] || last)) {
      i = k;
      break;
    }
  }
  if (i == segments) i = SegmentAt(s);
  hint = i;
  return FrameOn(i, s);
}

RoadFrame RoadPath::FrameOn(std::size_t i, float s) const {
  const std::size_t j = (i + 1) % points_.size();
  const float len = arc_[i + 1] - arc_[i];
  const float t = len > 0.f ? std::clamp((s - arc_[i]) / len, 0.f, 1.f) : 0.f;
  RoadFrame f;
  f.position = glm::mix(points_[i], points_[j], t);
  const glm::vec3 heading = glm::mix(tangents_[i], tangents_[j], t);
  f.forward = glm::length(heading) > 1e-6f ? glm::normalize(heading) : tangents_[i];
  f.right = RightOf(f.forward);
  return f;
}

glm::vec3 RoadPath::PointAt(float s, float lateral) const {
  const RoadFrame f = At(s);
  return f.position + f.right * lateral;
}

void RoadPath::ProjectOnSegment(std::size_t i, const glm::vec3& world, RoadProjection& best,
                                float& bestSquared, std::size_t& bestIndex) const {
  const glm::vec3 a = points_[i];
  const glm::vec3 b = SegmentEnd(i);
  const glm::vec2 a2(a.x, a.z), ab(b.x - a.x, b.z - a.z), p2(world.x, world.z);
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.f ? std::clamp(glm::dot(p2 - a2, ab) / len2, 0.f, 1.f) : 0.f;
  const glm::vec2 off = p2 - (a2 + ab * t);
  const float d2 = glm::dot(off, off);  // the root only for a nearer point
  if (d2 >= bestSquared) return;
  bestSquared = d2;
  bestIndex = i;
  best.s = arc_[i] + (arc_[i + 1] - arc_[i]) * t;
  best.distance = std::sqrt(d2);
}

RoadProjection RoadPath::Project(const glm::vec3& world, std::size_t& hint) const {
  RoadProjection best;
  float bestSquared = std::numeric_limits<float>::infinity();
  std::size_t bestIndex = 0;
  const std::size_t segments = SegmentCount();
  if (hint >= segments || segments <= 2 * kSearchWindow) {
    for (std::size_t i = 0; i < segments; ++i)
      ProjectOnSegment(i, world, best, bestSquared, bestIndex);
  } else {
    // Look around the hint, a few stretches first: a point on the road that moved a stretch
    // or two since (most calls) has its nearest there, as no other part of the road comes
    // that close. Otherwise, or when the nearest sits on the edge of the window, the point
    // has moved far: a wider window, then the whole road.
    const auto window = [&](std::size_t radius, float edgeSquared) {
      best = {};
      bestSquared = std::numeric_limits<float>::infinity();
      const std::size_t count = 2 * radius + 1;
      const std::size_t first = (hint + segments - radius) % segments;
      std::size_t found = 0;
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = closed_ ? (first + k) % segments : hint - std::min(hint, radius) + k;
        if (i >= segments) break;
        const float before = bestSquared;
        ProjectOnSegment(i, world, best, bestSquared, bestIndex);
        if (bestSquared < before) found = k;
      }
      return (found == 0 || found == count - 1) && bestSquared > edgeSquared;  // at its edge
    };
    const bool near = !window(kNearWindow, -1.f) && bestSquared < kOnRoad * kOnRoad;
    if (!near && window(kSearchWindow, 1.f)) {
      for (std::size_t i = 0; i < segments; ++i)
        ProjectOnSegment(i, world, best, bestSquared, bestIndex);
    }
  }
  hint = bestIndex;
  const RoadFrame f = At(best.s);
  best.lateral = glm::dot(world - f.position, f.right);
  best.height = world.y - f.position.y;
  return best;
}

}  // namespace gh
