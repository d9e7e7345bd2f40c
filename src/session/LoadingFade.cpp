/*
 * Fades a loading panel and its picture in through their canvas groups. FadeIn is a routine, so a
 * caller that awaits it goes on only after the last step; AddAlpha applies each step and keeps
 * alpha between 0 and 1.
 */
#include "session/LoadingFade.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"

namespace gh {

namespace {
void AddAlpha(const Ref<Object>& object, float delta) {
  if (Object* o = object.Get())
    if (CanvasGroup* group = o->GetComponent<CanvasGroup>())
      group->alpha = std::clamp(group->alpha + delta, 0.f, 1.f);
}
}  // namespace

Routine LoadingFade::FadeIn(Ref<Object> panel, Ref<Object> picture) {
  if (Object* o = panel.Get()) {
    o->SetActive(true);
    if (CanvasGroup* group = o->GetComponent<CanvasGroup>()) group->alpha = 0.f;
  }
  // The panel starts at 0 and is full after about 10 steps; the remaining ones hold it there. The
  // picture is not reset and fades from whatever alpha it has.
  for (int i = 0; i < kSteps; ++i) {
    co_await WaitSeconds{kStepSeconds};
    AddAlpha(panel, kStepAlpha);
    AddAlpha(picture, kStepAlpha);
  }
}

float LoadingFade::Opacity(const Object* object) {
  const CanvasGroup* group = object ? object->GetComponent<CanvasGroup>() : nullptr;
  return group ? group->alpha : 1.f;
}

}  // namespace gh
