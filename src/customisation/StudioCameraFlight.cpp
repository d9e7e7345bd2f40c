/*
 * Moves a camera in a straight line to one chosen viewpoint, with a flag per viewpoint that Start
 * raises and Step lowers on arrival.
 */
#include "customisation/StudioCameraFlight.h"

#include "platform/core/Transform.h"

namespace gh {

void StudioCameraFlight::Start(StudioViewpoint to) {
  // Clearing all flags first keeps at most one flight active.
  flags_ = {};
  flags_[static_cast<std::size_t>(to)] = true;
}

std::optional<StudioViewpoint> StudioCameraFlight::Current() const {
  for (std::size_t i = 0; i < kCount; ++i)
    if (flags_[i]) return static_cast<StudioViewpoint>(i);
  return std::nullopt;
}

void StudioCameraFlight::Step(Transform& camera, const Positions& positions, float dt) {
  for (std::size_t i = 0; i < kCount; ++i) {
    const glm::vec3 target = positions[i];
    if (flags_[i]) {
      const glm::vec3 from = camera.Position();
      const glm::vec3 gap = target - from;
      const float distance = glm::length(gap);
      const float reach = kSpeed * dt;
      // At 10 units per second and a dt of 0.02 the reach is 0.2: a gap of 1 is cut to 0.8, while
      // a gap of 0.15 lands exactly on the target instead of overshooting.
      camera.SetPosition(distance <= reach || distance == 0.f ? target
                                                              : from + gap * (reach / distance));
    }
    if (glm::length(camera.Position() - target) <= kArrival) flags_[i] = false;
  }
}

}  // namespace gh
