// Press feedback on a button: the element shrinks (or grows) to its clicked scale while
// the pointer is down and returns to its default scale when it is released.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Ease.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace gh {

class ButtonAnim_1 : public Component, public IPointerDownHandler, public IPointerUpHandler {
  GH_COMPONENT(ButtonAnim_1)

 public:
  glm::vec3 clickedScale{1.f};
  glm::vec3 defaultScale{1.f};
  float animationDuration = 0.3f;
  Ease easeType = Ease::OutQuad;
  Ref<Button> button;
  Ref<RectTransform> rectTransform;

  void Awake() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 private:
  void ScaleTo(const glm::vec3& scale);
};

}  // namespace gh
