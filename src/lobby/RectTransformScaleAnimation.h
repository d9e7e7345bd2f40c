// Plays a list of local-scale steps on its element (start and end scale, start delay,
// duration, ease), optionally each time it is shown; it stops after the last step.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Ease.h"
#include "platform/ui/RectTransform.h"

namespace gh {

class RectTransformScaleAnimation : public Component {
  GH_COMPONENT(RectTransformScaleAnimation)

 public:
  struct AnimationProperty {
    glm::vec3 startScale{1.f};
    glm::vec3 endScale{1.f};
    float startDelay = 0.f;
    float duration = 0.f;
    Ease easeType = Ease::Linear;
  };

  // --- fields
  bool beginAnimationsOnEnable = false;
  bool resetPositionOnEnable = true;  // resets the scale
  std::vector<AnimationProperty> animationProperties;
  Ref<RectTransform> rectTransform;

  void StartAnimation(int index, bool continueToNext);

  void Awake() override;
  void OnEnable() override;

 private:
  void StepBody(int index, bool continueToNext);
  bool reportedEmpty_ = false;
};

}  // namespace gh
