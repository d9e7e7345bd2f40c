#include "settings/click_sound.h"

namespace gh {

void click_sound::OnPointerEnter(PointerEventData&) {
  if (AudioSource* source = Hover.Get()) source->Play();
}

void click_sound::OnPointerClick(PointerEventData&) {
  if (AudioSource* source = Click.Get()) source->Play();
}

}  // namespace gh
