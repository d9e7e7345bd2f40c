/*
 * Answers where a car stands relative to the road and its lanes, and builds a pose to put it back.
 * Locate projects the position onto the path and judges heading, motion and limits; LanePose takes
 * that result and turns it into a position and rotation. Both return their defaults until Set has
 * supplied a road and at least one lane.
 */
#include "platform/traffic/DrivableRoad.h"

#include <cmath>

namespace gh {

namespace {
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}
}  // namespace

void DrivableRoad::Set(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
                       DrivableRoadSettings settings) {
  road_ = std::move(road);
  lanes_ = std::move(lanes);
  settings_ = settings;
  // An index past the last segment makes the next projection search the whole road instead of
  // starting from the old road's place.
  hint_ = static_cast<std::size_t>(-1);
}

// Lane edges are inclusive and the first match wins: with lanes 3.5 m wide at -1.75 and 1.75, a
// lateral of 0 belongs to whichever is listed first.
std::optional<int> DrivableRoad::LaneAt(float lateral) const {
  for (std::size_t i = 0; i < lanes_.size(); ++i)
    if (std::abs(lateral - lanes_[i].offset) <= settings_.laneWidth * 0.5f)
      return static_cast<int>(i);
  return std::nullopt;
}

RoadPlace DrivableRoad::Locate(const glm::vec3& position, const glm::vec3& forward,
                               const glm::vec3& velocity) const {
  RoadPlace place;
  if (!Ready()) return place;
  place.known = true;
  const RoadProjection p = road_->Project(position, hint_);
  const RoadFrame frame = road_->At(p.s);
  place.s = p.s;
  place.lateral = p.lateral;
  place.height = p.height;
  place.onLanes = LaneAt(p.lateral).has_value();

  const glm::vec3 heading = Flat(forward);
  const float headingLength = glm::length(heading);
  // Cosine of the angle to the road; a nose pointing straight up or down has no heading and counts
  // as along it.
  const float alongHeading = headingLength > 1e-4f ? glm::dot(heading, frame.forward) / headingLength
                                                   : 1.f;
  // The absolute value lets a car facing backwards count as along the road. At 50 degrees the
  // bound is about 0.64, so a car 60 degrees off (0.5) is across.
  place.across = std::abs(alongHeading) < std::cos(glm::radians(settings_.acrossAngle));
  const float moving = glm::dot(Flat(velocity), frame.forward);
  place.travel = std::abs(moving) > settings_.travelSpeed ? (moving > 0.f ? 1 : -1)
                                                          : (alongHeading >= 0.f ? 1 : -1);

  const bool far = p.distance > settings_.drivableEdge + settings_.farOff;
  const bool below = p.height < -settings_.belowSurface &&
                     p.distance < settings_.drivableEdge + settings_.farOff;
  // A NaN height fails the comparison above, so it is tested on its own.
  place.outOfWorld = far || below || !std::isfinite(position.y);
  return place;
}

RoadPose DrivableRoad::LanePose(const RoadPlace& place, float lift) const {
  RoadPose pose;
  if (!Ready()) return pose;
  const TrafficLane* best = nullptr;
  for (const TrafficLane& lane : lanes_) {
    if (lane.direction != place.travel) continue;
    if (!best || std::abs(lane.offset - place.lateral) < std::abs(best->offset - place.lateral))
      best = &lane;
  }
  if (!best) best = &lanes_.front();  // a road of one direction only
  const RoadFrame frame = road_->At(place.s);
  const glm::vec3 forward = frame.forward * static_cast<float>(best->direction);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), forward));
  const glm::vec3 up = glm::cross(forward, right);
  // The offset is measured from the road's own right, whichever way the lane runs.
  pose.position = road_->PointAt(place.s, best->offset) + glm::vec3(0.f, lift, 0.f);
  pose.rotation = glm::quat_cast(glm::mat3(right, up, forward));
  return pose;
}

}  // namespace gh
