// A user-interface sound cue for a slider: the sound plays on every change of the
// slider's value, so a continuous drag restarts it again and again.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Slider.h"

namespace gh {

class Slider_sound : public Component {
  GH_COMPONENT(Slider_sound)

 public:
  Ref<AudioSource> SLider_Sound;
  Ref<Slider> TheSlider;  // the slider of the own object, taken when it starts

  // Plays the sound (bindable to controls).
  void OnSlider();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Slider_sound>& t) {
    t.Method("OnSlider", &Slider_sound::OnSlider)
        .Field("SLider_Sound", &Slider_sound::SLider_Sound)
        .Field("TheSlider", &Slider_sound::TheSlider);
  }

 private:
  Ref<Slider> listened_;
  ListenerId listener_ = 0;
};

}  // namespace gh
