#include "settings/Slider_sound.h"

namespace gh {

void Slider_sound::Start() {
  TheSlider = GetComponent<Slider>();
  Slider* slider = TheSlider.Get();
  if (!slider) return;
  listened_ = slider;
  listener_ = slider->onValueChanged.AddListener([self = Ref<Slider_sound>(this)](float) {
    if (self) self->OnSlider();
  });
}

void Slider_sound::OnSlider() {
  if (AudioSource* source = SLider_Sound.Get()) source->Play();
}

void Slider_sound::OnDestroy() {
  if (Slider* slider = listened_.Get()) slider->onValueChanged.RemoveListener(listener_);
}

}  // namespace gh
