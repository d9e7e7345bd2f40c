#include "platform/vehicle/MobileControlsLayout.h"

#include <algorithm>

namespace gh {

namespace {

Rect Around(std::initializer_list<Rect> rects) {
  Rect out = *rects.begin();
  for (const Rect& r : rects) out = {glm::min(out.min, r.min), glm::max(out.max, r.max)};
  return out;
}

Rect At(glm::vec2 min, glm::vec2 size) {
  return {min, min + size};
}

}  // namespace

Rect MobileControlRects::LeftCluster() const {
  return Around({left, right, wheel, stick});
}

Rect MobileControlRects::RightCluster() const {
  return Around({gas, brake, handbrake, boost, camera});
}

MobileControlRects MobileControlsLayout::Compute(glm::vec2 canvas, Rect safe) {
  if (safe.Empty()) safe = {{0.f, 0.f}, canvas};
  // Bigger screens in canvas units (tablets) get bigger controls; the width caps them so
  // both thumbs' controls and a gap for the speedometer always fit across.
  const float k =
      std::clamp(std::min(safe.Height() / 1000.f, safe.Width() / 2000.f * 1.25f), 0.85f, 1.25f);
  const float m = kMargin, g = kGap * k;
  const auto size = [k](float w, float h) {
    return glm::vec2(std::max(w * k, kMinTouch), std::max(h * k, kMinTouch));
  };
  MobileControlRects r;
  const glm::vec2 low = safe.min + glm::vec2(m);

  // Left thumb.
  const glm::vec2 arrow = size(200.f, 200.f);
  r.left = At(low, arrow);
  r.right = At({r.left.max.x + g, low.y}, arrow);
  const float wheel = std::min(370.f * k, safe.Height() * 0.42f);
  r.wheel = At(low, glm::vec2(std::max(wheel, kMinTouch * 1.5f)));
  r.stick = At(low, glm::vec2(std::max(330.f * k, kMinTouch * 1.5f)));

  // Right thumb: gas at the edge, brake inside it, handbrake over the brake, nitro over
  // the gas and the camera over the nitro.
  const glm::vec2 gas = size(180.f, 280.f), brake = size(220.f, 180.f);
  const glm::vec2 hand = size(220.f, 150.f), boost = size(180.f, 160.f),
                  camera = size(180.f, 150.f);
  const float right = safe.max.x - m;
  r.gas = At({right - gas.x, low.y}, gas);
  r.brake = At({r.gas.min.x - g - brake.x, low.y}, brake);
  r.handbrake = At({r.brake.max.x - hand.x, r.brake.max.y + g}, hand);
  r.boost = At({right - boost.x, r.gas.max.y + g}, boost);
  r.camera = At({right - camera.x, r.boost.max.y + g}, camera);
  return r;
}

}  // namespace gh
