// Where the on-screen driving controls sit: worked out from the canvas size and the
// screen's safe area (both in canvas units, origin bottom-left), so the same rules fit
// 16:9 and 19.5:9 phones and 4:3 tablets. Steering sits under the left thumb, the pedals,
// handbrake, nitro and camera under the right; every control is at least thumb-sized.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace gh {

struct MobileControlRects {
  Rect left, right;  // the steering buttons
  Rect wheel;        // the on-screen wheel
  Rect stick;        // the joystick's base
  Rect gas, brake, handbrake, boost, camera;

  // The outline of each thumb's controls (for the HUD to keep clear of).
  Rect LeftCluster() const;
  Rect RightCluster() const;
};

struct MobileControlsLayout {
  static constexpr float kMinTouch = 150.f;  // canvas units: a thumb on a 1080-high screen
  static constexpr float kMargin = 28.f;
  static constexpr float kGap = 24.f;

  static MobileControlRects Compute(glm::vec2 canvas, Rect safe);
};

}  // namespace gh
