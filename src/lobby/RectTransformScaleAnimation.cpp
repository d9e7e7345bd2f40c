/*
 * Plays scale steps through a chain of delayed calls, started by OnEnable or directly through
 * StartAnimation. StepBody sets the start scale, launches the tween and books a second call for
 * the step's duration, which moves to the next index until the list ends. The callbacks carry the
 * index and the continue flag, so the component stores no playback position.
 */
#include "lobby/RectTransformScaleAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/TweenService.h"

namespace gh {

void RectTransformScaleAnimation::Awake() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
}

void RectTransformScaleAnimation::OnEnable() {
  RectTransform* rt = rectTransform.Get();
  // The element may belong to another object than this component, so its own visibility is tested
  // as well.
  if (!rt || !rt->GetObject().ActiveInHierarchy()) return;
  // Returning here keeps an empty list from being reported when neither flag needs a step.
  if (!resetPositionOnEnable && !beginAnimationsOnEnable) return;
  if (animationProperties.empty()) {
    if (!reportedEmpty_) {
      reportedEmpty_ = true;
      Log::Error("RectTransformScaleAnimation on '", GetObject().Name(),
                 "' has no animation steps to reset to or begin with");
    }
    return;
  }
  if (resetPositionOnEnable) rt->SetLocalScale(animationProperties[0].startScale);
  if (beginAnimationsOnEnable) StartAnimation(0, true);
}

void RectTransformScaleAnimation::StartAnimation(int index, bool continueToNext) {
  // Also covers an empty list, for which no index is valid.
  if (index < 0 || index >= static_cast<int>(animationProperties.size())) return;
  const float delay = animationProperties[static_cast<std::size_t>(index)].startDelay;
  GetEngine().Require<TweenService>().DelayedCall(
      GetObject(), delay, [self = Ref<RectTransformScaleAnimation>(this), index, continueToNext] {
        if (self) self->StepBody(index, continueToNext);
      });
}

void RectTransformScaleAnimation::StepBody(int index, bool continueToNext) {
  // The list can change while the start delay runs, so the upper bound is tested again.
  if (index >= static_cast<int>(animationProperties.size())) return;
  const AnimationProperty step = animationProperties[static_cast<std::size_t>(index)];
  TweenService& tweens = GetEngine().Require<TweenService>();
  if (RectTransform* rt = rectTransform.Get()) {
    rt->SetLocalScale(step.startScale);
    tweens.Scale(rt->GetObject(), step.endScale, step.duration, step.easeType);
  }
  // Timed by duration, not by the tween finishing, so the chain advances even without an element.
  // A step with delay 0.5 and duration 1 hands over after about 1.5 seconds.
  tweens.DelayedCall(GetObject(), step.duration,
                     [self = Ref<RectTransformScaleAnimation>(this), index, continueToNext] {
                       // Of two steps, index 0 passes this test and starts 1; index 1 fails it and
                       // the chain ends.
                       if (self && continueToNext &&
                           index + 1 < static_cast<int>(self->animationProperties.size()))
                         self->StartAnimation(index + 1, true);
                     });
}

}  // namespace gh
