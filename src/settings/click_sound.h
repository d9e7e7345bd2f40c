// A user-interface sound cue: one sound when the pointer moves onto the element and
// another when the element is clicked; either may be left out.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

class click_sound : public Component, public IPointerEnterHandler, public IPointerClickHandler {
  GH_COMPONENT(click_sound)

 public:
  Ref<AudioSource> Hover;  // plays on pointer-over; none: silent
  Ref<AudioSource> Click;  // plays on click; none: silent

  void Awake() override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;

  static void Reflect(TypeBuilder<click_sound>& t) {
    t.Field("Hover", &click_sound::Hover).Field("Click", &click_sound::Click);
  }
};

}  // namespace gh
