/*
 * Maps engine speed and load to clamped pitch and volume, with NaN treated as the lowest input.
 */
#include "platform/audio/EngineSoundCurve.h"

#include <algorithm>
#include <cmath>

namespace gh {

float EngineSoundCurve::Pitch(float rpm) const {
  if (std::isnan(rpm) || clipRpm <= 0.f) return minPitch;
  return std::clamp(rpm / clipRpm, minPitch, maxPitch);
}

float EngineSoundCurve::Volume(float rpm, float load) const {
  // The floor of 1 prevents division by zero when both speeds are equal.
  const float span = std::max(maxRpm - idleRpm, 1.f);
  const float rev = std::isnan(rpm) ? 0.f : std::clamp((rpm - idleRpm) / span, 0.f, 1.f);
  const float throttle = std::isnan(load) ? 0.f : std::clamp(load, 0.f, 1.f);
  // At 3900 rpm and full load: 0.6 + 0.4 * 0.5 = 0.8, giving volume 0.35 + 0.65 * 0.8 = 0.87.
  const float drive = loadShare * throttle + (1.f - loadShare) * rev;
  return std::clamp(idleVolume + (1.f - idleVolume) * drive, 0.f, 1.f);
}

}  // namespace gh
