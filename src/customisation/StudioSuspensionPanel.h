// The studio's suspension tab: the front and rear track offsets from two sliders. The
// wheel colliders are taken once the tab opens; each slider then places its pair of
// colliders at the car's default half-track plus the offset, and stores the offset.
#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>

#include "platform/core/Ref.h"

namespace gh {

class Object;
class Studio;

class StudioSuspensionPanel {
 public:
  static constexpr std::size_t kFront = 0;
  static constexpr std::size_t kRear = 1;
  // The offset sliders' range, in units along the car's side axis.
  static constexpr float kMinOffset = -0.1f;
  static constexpr float kMaxOffset = 0.2f;

  explicit StudioSuspensionPanel(Studio& studio) : s_(studio) {}

  // Remembers the four colliders (front left, front right, rear left, rear right) and
  // their local positions; the offset handlers do nothing before this.
  void TakeColliders();
  bool HasColliders() const { return taken_; }
  void OffsetChanged(std::size_t axle);

  Object* Collider(std::size_t i) const { return colliders_[i].Get(); }
  glm::vec3 DefaultPosition(std::size_t i) const { return positions_[i]; }

 private:
  Studio& s_;
  std::array<Ref<Object>, 4> colliders_;
  std::array<glm::vec3, 4> positions_{};
  bool taken_ = false;
};

}  // namespace gh
