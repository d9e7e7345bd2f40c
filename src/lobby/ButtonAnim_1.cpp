/*
 * Awake looks up button and rectTransform on its own object when they are unset; both pointer
 * events then tween through ScaleTo, which does nothing without a rect transform.
 */
#include "lobby/ButtonAnim_1.h"

#include "platform/core/Engine.h"
#include "platform/ui/TweenService.h"

namespace gh {

void ButtonAnim_1::Awake() {
  if (!button) button = GetComponent<Button>();
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
}

void ButtonAnim_1::ScaleTo(const glm::vec3& scale) {
  if (RectTransform* rt = rectTransform.Get())
    GetEngine().Require<TweenService>().Scale(rt->GetObject(), scale, animationDuration, easeType);
}

void ButtonAnim_1::OnPointerDown(PointerEventData&) {
  ScaleTo(clickedScale);
}
void ButtonAnim_1::OnPointerUp(PointerEventData&) {
  ScaleTo(defaultScale);
}

}  // namespace gh
