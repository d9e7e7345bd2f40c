/*
 * Sizes the insets as fractions of the screen's longer and shorter sides, then assigns them to
 * edges by orientation.
 */
#include "app/DeviceSafeArea.h"

namespace gh {

SafeInsets DeviceSafeInsets(RuntimePlatform platform, glm::vec2 screen) {
  SafeInsets in;
  // The size check also keeps the ratio below from dividing by zero.
  if (!IsMobile(platform) || screen.x <= 0.f || screen.y <= 0.f) return in;
  const bool landscape = screen.x >= screen.y;
  const float longSide = landscape ? screen.x : screen.y;
  const float shortSide = landscape ? screen.y : screen.x;
  // A 2400x1080 phone has a ratio of 2.22, giving ends of 120 and a home bar of 48.6; exactly 2:1
  // is not notched.
  const bool notched = platform == RuntimePlatform::Phone && longSide / shortSide > 2.f;
  const float ends = notched ? longSide * 0.05f : 0.f;
  const float homeBar = shortSide * (notched ? 0.045f : 0.02f);
  if (landscape) {
    in.bottomLeft = {ends, homeBar};
    in.topRight = {ends, 0.f};
  } else {
    in.bottomLeft = {0.f, homeBar};
    in.topRight = {0.f, ends};
  }
  return in;
}

}  // namespace gh
