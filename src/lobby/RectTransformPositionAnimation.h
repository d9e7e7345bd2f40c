// Plays a list of anchored-position steps on its element (each: start and end position,
// start delay, duration, ease), optionally from the moment it is shown and on repeat;
// hiding it mid-step leaves the element at the step's end and schedules nothing more.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Ease.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenService.h"

namespace gh {

class RectTransformPositionAnimation : public Component {
  GH_COMPONENT(RectTransformPositionAnimation)

 public:
  struct AnimationProperty {
    glm::vec3 startPosition{0.f};  // x and y are the anchored position
    glm::vec3 endPosition{0.f};
    float startDelay = 0.f;
    float duration = 0.f;
    Ease easeType = Ease::Linear;
  };

  // --- fields
  bool beginAnimationsOnEnable = false;
  bool resetPositionOnEnable = true;
  bool repeatAnimation = false;
  std::vector<AnimationProperty> animationProperties;
  Ref<RectTransform> rectTransform;
  TweenHandle transitionState;       // the running position tween
  TweenHandle eventTransitionState;  // the pending delayed call

  // --- operations
  void StopTransitions();
  void StartAnimation(int index, bool continueToNext);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StepBody(int index, bool continueToNext);
  void Continue(int index, bool continueToNext);
  bool CheckSteps();
  bool reportedEmpty_ = false;
};

}  // namespace gh
