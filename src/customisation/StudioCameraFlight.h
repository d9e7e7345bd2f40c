// The paint studio's camera flights: at most one of the eight viewpoints is being flown
// to; each physics step moves the lobby camera's position towards it at a fixed speed
// (the garage camera keeps it looking at the car) and the flight ends on arrival.
#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <optional>

namespace gh {

class Transform;

// In the order the flight checks them.
enum class StudioViewpoint : std::size_t {
  CarColor1,
  CarColor2,
  TireRim,
  Windows,
  GlassLight,
  Suspension,
  Smoke,
  SpoilerScoop,
};

class StudioCameraFlight {
 public:
  static constexpr std::size_t kCount = 8;
  static constexpr float kSpeed = 10.f;       // units per second
  static constexpr float kArrival = 0.00001f;  // closer than this counts as there

  using Positions = std::array<glm::vec3, kCount>;

  // Flies to `to`, ending any other flight.
  void Start(StudioViewpoint to);
  void Stop() { flags_ = {}; }
  bool Flying(StudioViewpoint to) const { return flags_[static_cast<std::size_t>(to)]; }
  std::optional<StudioViewpoint> Current() const;

  // One physics step of `dt` seconds on `camera`'s position.
  void Step(Transform& camera, const Positions& positions, float dt);

 private:
  std::array<bool, kCount> flags_{};
};

}  // namespace gh
