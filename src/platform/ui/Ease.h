// The easing curves of the tween service: progress t in [0, 1] mapped to eased progress
// (0 at 0, 1 at 1; back and elastic overshoot in between).
#pragma once

#include <optional>
#include <string_view>

namespace gh {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// t is clamped to [0, 1] first.
float EaseValue(Ease ease, float t);
// "OutCubic", "easeOutCubic", "linear" ...; case-insensitive; empty when unknown.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace gh
