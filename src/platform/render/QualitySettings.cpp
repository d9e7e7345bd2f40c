/*
 * Keeps the fixed table of quality levels and the current choice; because SetLevel clamps before
 * it stores, Current() can index the table without a check of its own.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace gh {

const std::array<QualityLevel, QualitySettings::kLevelCount>& QualitySettings::Levels() {
  static const std::array<QualityLevel, kLevelCount> levels{{
      {"Very Low", 0, 0.f, 2, 1.f, true, 1.5f},
      {"Low", 0, 0.f, 4, 1.f, true, 1.25f},
      {"Medium", 1024, 40.f, 4, 1.f, false, 1.f},
      {"High", 2048, 70.f, 8, 1.f, false, 0.75f},
      {"Very High", 2048, 100.f, 8, 1.f, false, 0.5f},
      {"Ultra", 3072, 115.f, 8, 1.f, false, 0.5f},
  }};
  return levels;
}

void QualitySettings::SetLevel(int level) {
  const int clamped = std::clamp(level, 0, kLevelCount - 1);
  // For example, 9 is stored as 5 and -1 as 0, each with a warning.
  if (clamped != level) Log::Warning("quality level ", level, " is out of range; using ", clamped);
  level_ = clamped;
}

}  // namespace gh
