// The fade of a loading panel before a scene change: the panel is shown transparent, then
// it and its car picture gain 0.1 opacity every 0.01 s for 20 steps (saturating at 1).
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace gh {

class Object;

class LoadingFade {
 public:
  static constexpr int kSteps = 20;
  static constexpr float kStepSeconds = 0.01f;
  static constexpr float kStepAlpha = 0.1f;

  // Awaited inside a component's routine; missing objects are skipped.
  static Routine FadeIn(Ref<Object> panel, Ref<Object> picture);
  // The opacity of the object's canvas group (1 without one).
  static float Opacity(const Object* object);
};

}  // namespace gh
