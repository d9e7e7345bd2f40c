// The drivable road of a driving scene (`scene.System<DrivableRoad>()`), as the player's
// car needs it: where the lanes are, whether a car is on them or has left the world (fallen
// below the road, far off it), and where a car is put back on the road, heading along it.
// Set up by the scene with the same road and lanes its traffic uses; an unset one knows
// nothing and answers "fine where it is".
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneSystem.h"
#include "platform/traffic/RoadPath.h"
#include "platform/traffic/TrafficFlow.h"

namespace gh {

struct DrivableRoadSettings {
  float laneWidth = 3.5f;
  float drivableEdge =
      9.f;  // metres from the centre line to the outer edge of all that is drivable
  float acrossAngle = 50.f;  // degrees off the road's line that count as facing across it
  float belowSurface = 3.f;  // metres under the road surface that count as fallen through
  float farOff = 20.f;       // metres beyond the drivable edge that count as out of the world
  float travelSpeed = 2.f;   // m/s along the road from which the motion, not the nose, says the way
};

// Where a car stands on the road.
struct RoadPlace {
  bool known = false;       // the road is set up
  float s = 0.f;            // along the road
  float lateral = 0.f;      // right of the centre line
  float height = 0.f;       // above the road surface
  bool onLanes = false;     // the car's middle is over a lane
  bool across = false;      // facing across the road
  bool outOfWorld = false;  // under the road or far off it: it must be put back
  int travel = 1;           // +1 toward larger s, -1 the other way
};

struct RoadPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

class DrivableRoad : public SceneSystem {
 public:
  explicit DrivableRoad(Scene& scene) : SceneSystem(scene) {}

  void Set(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
           DrivableRoadSettings settings);
  bool Ready() const { return road_ != nullptr && !lanes_.empty(); }
  const DrivableRoadSettings& Settings() const { return settings_; }
  const RoadPath* Path() const { return road_.get(); }
  const std::vector<TrafficLane>& Lanes() const { return lanes_; }

  // Where a car at `position` with heading `forward` moving at `velocity` stands.
  RoadPlace Locate(const glm::vec3& position, const glm::vec3& forward,
                   const glm::vec3& velocity) const;
  // A place `lift` metres above the middle of the lane nearest to `place` among the lanes
  // of its direction of travel, at the same distance along the road, heading along it.
  RoadPose LanePose(const RoadPlace& place, float lift) const;
  // The lane (index) a point `lateral` metres right of the centre line is on, if any.
  std::optional<int> LaneAt(float lateral) const;

 private:
  std::shared_ptr<const RoadPath> road_;
  std::vector<TrafficLane> lanes_;
  DrivableRoadSettings settings_;
  mutable std::size_t hint_ = static_cast<std::size_t>(-1);
};

}  // namespace gh
