/*
 * Cleans and sorts the points once on construction, so that Evaluate can find the surrounding pair
 * by binary search and interpolate.
 */
#include "platform/vehicle/TorqueCurve.h"

#include <algorithm>
#include <cmath>

namespace gh {

TorqueCurve::TorqueCurve()
    : points_{{0.f, 0.45f}, {0.3f, 0.75f}, {0.55f, 1.f}, {0.75f, 1.f}, {1.f, 0.72f}} {}

TorqueCurve::TorqueCurve(std::vector<glm::vec2> points) : points_(std::move(points)) {
  // This has to come before the sort, since a NaN would break the ordering it relies on.
  std::erase_if(points_,
                [](const glm::vec2& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
  std::sort(points_.begin(), points_.end(),
            [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
  for (glm::vec2& p : points_) p.y = std::max(p.y, 0.f);
}

float TorqueCurve::Evaluate(float rpmShare) const {
  if (points_.empty() || !std::isfinite(rpmShare)) return points_.empty() ? 1.f : points_.front().y;
  if (rpmShare <= points_.front().x) return points_.front().y;
  if (rpmShare >= points_.back().x) return points_.back().y;
  // The end checks above guarantee a point on both sides. On the default curve 0.425 lies halfway
  // between 0.75 and 1, giving 0.875.
  const auto next = std::upper_bound(points_.begin(), points_.end(), rpmShare,
                                     [](float x, const glm::vec2& p) { return x < p.x; });
  const glm::vec2& b = *next;
  const glm::vec2& a = *(next - 1);
  const float span = b.x - a.x;
  return span <= 0.f ? b.y : a.y + (b.y - a.y) * (rpmShare - a.x) / span;
}

}  // namespace gh
