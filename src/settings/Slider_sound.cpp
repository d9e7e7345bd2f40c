#include "settings/Slider_sound.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace gh {

// The audio service exists before the first pointer event plays a sound (events arrive
// inside a frame hook, where no new service should be made).
void Slider_sound::Awake() {
  GetEngine().Require<AudioSystem>();
}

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
