/*
 * Plays position steps as a chain of delayed calls: StartAnimation waits out the start delay,
 * StepBody places the element and starts the tween, and Continue picks the next step when the
 * duration has passed. One handle holds the tween and the other the pending call, each replaced as
 * the chain advances. Enabling and disabling both settle the earlier chain through
 * StopTransitions.
 */
#include "lobby/RectTransformPositionAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gh {

void RectTransformPositionAnimation::Awake() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
}

// Logs an empty list once per component, so repeated enabling does not flood the log.
bool RectTransformPositionAnimation::CheckSteps() {
  if (!animationProperties.empty()) return true;
  if (!reportedEmpty_) {
    reportedEmpty_ = true;
    Log::Error("RectTransformPositionAnimation on '", GetObject().Name(),
               "' has no animation steps to reset to or begin with");
  }
  return false;
}

void RectTransformPositionAnimation::OnEnable() {
  StopTransitions();
  // An empty list is an error only when a flag needs a step; with both flags off it is accepted
  // silently. Passing this check also makes index 0 valid below.
  if ((resetPositionOnEnable || beginAnimationsOnEnable) && !CheckSteps()) return;
  if (resetPositionOnEnable) {
    if (RectTransform* rt = rectTransform.Get())
      rt->anchoredPosition = glm::vec2(animationProperties[0].startPosition);
  }
  if (beginAnimationsOnEnable) StartAnimation(0, true);
}

void RectTransformPositionAnimation::OnDisable() {
  StopTransitions();
}

void RectTransformPositionAnimation::StopTransitions() {
  // Skipping the pending call may schedule the next one: stop whatever is pending after.
  if (transitionState.IsRunning() && transitionState.RemainingTime() > 0.f) transitionState.Skip();
  transitionState.Stop();
  if (eventTransitionState.IsRunning() && eventTransitionState.RemainingTime() > 0.f)
    eventTransitionState.Skip();
  // Skipping mid-step runs Continue, which may store a new delayed call in this same handle; this
  // Stop cancels that one.
  eventTransitionState.Stop();
}

void RectTransformPositionAnimation::StartAnimation(int index, bool continueToNext) {
  if (index < 0 || index >= static_cast<int>(animationProperties.size())) {
    // Reports an empty list; a bad index into a filled list returns without a message.
    CheckSteps();
    return;
  }
  const float delay = animationProperties[static_cast<std::size_t>(index)].startDelay;
  eventTransitionState = GetEngine().Require<TweenService>().DelayedCall(
      GetObject(), delay,
      [self = Ref<RectTransformPositionAnimation>(this), index, continueToNext] {
        if (self) self->StepBody(index, continueToNext);
      });
}

void RectTransformPositionAnimation::StepBody(int index, bool continueToNext) {
  // Checked again because the public list may have shrunk during the delay.
  if (index >= static_cast<int>(animationProperties.size())) return;
  const AnimationProperty step = animationProperties[static_cast<std::size_t>(index)];
  TweenService& tweens = GetEngine().Require<TweenService>();
  if (RectTransform* rt = rectTransform.Get()) {
    rt->anchoredPosition = glm::vec2(step.startPosition);
    transitionState =
        tweens.MoveAnchored(*rt, glm::vec2(step.endPosition), step.duration, step.easeType);
  }
  eventTransitionState =
      tweens.DelayedCall(GetObject(), step.duration,
                         [self = Ref<RectTransformPositionAnimation>(this), index, continueToNext] {
                           if (self) self->Continue(index, continueToNext);
                         });
}

// With three steps and repeat on, the order is 0, 1, 2, 0. When continueToNext is false, repeat
// goes to step 0 and replays it alone, since the flag is passed on unchanged.
void RectTransformPositionAnimation::Continue(int index, bool continueToNext) {
  if (continueToNext && index + 1 < static_cast<int>(animationProperties.size())) {
    StartAnimation(index + 1, continueToNext);
  } else if (repeatAnimation) {
    StartAnimation(0, continueToNext);
  }
}

}  // namespace gh
