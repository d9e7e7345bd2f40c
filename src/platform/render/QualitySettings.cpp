#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace gh {

const std::array<QualityLevel, QualitySettings::kLevelCount>& QualitySettings::Levels() {
  static const std::array<QualityLevel, kLevelCount> levels{{
      {"Very Low", 0, 0.f, 2, 1.f, true},
      {"Low", 0, 0.f, 4, 1.f, true},
      {"Medium", 1024, 40.f, 4, 1.f, false},
      {"High", 2048, 70.f, 8, 1.f, false},
      {"Very High", 2048, 100.f, 8, 1.f, false},
      {"Ultra", 4096, 150.f, 8, 1.f, false},
  }};
  return levels;
}

void QualitySettings::SetLevel(int level) {
  const int clamped = std::clamp(level, 0, kLevelCount - 1);
  if (clamped != level) Log::Warning("quality level ", level, " is out of range; using ", clamped);
  level_ = clamped;
}

}  // namespace gh
