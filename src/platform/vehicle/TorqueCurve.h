// An engine's torque over its speed: points of (share of the maximum rpm, share of the
// maximum torque), joined by straight lines and flat beyond both ends.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace gh {

class TorqueCurve {
 public:
  // A petrol engine's hump: 45 % at idle, full torque at 55-75 % of the rpm range, 72 % at
  // the limiter.
  TorqueCurve();
  // Points sorted by rpm share; not-a-number points are dropped. Fewer than one point
  // gives a flat curve at full torque.
  explicit TorqueCurve(std::vector<glm::vec2> points);

  float Evaluate(float rpmShare) const;  // 0..1 of the maximum torque
  const std::vector<glm::vec2>& Points() const { return points_; }

 private:
  std::vector<glm::vec2> points_;
};

}  // namespace gh
