/*
 * Turns the slider's position into a traffic density from 0 to 1 and shows the info text at
 * exactly 0. The same check runs on every value change and once at start, so the scene matches the
 * slider before anyone touches it.
 */
#include "session/TrafficAmount.h"

#include "platform/core/Scene.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/ui/Slider.h"

namespace gh {

void TrafficAmount::Reflect(TypeBuilder<TrafficAmount>& t) {
  t.Method("ValueChangeCheck", &TrafficAmount::ValueChangeCheck);
}

void TrafficAmount::Start() {
  if (Slider* slider = TrafficAmount_SLider.Get())
    listener_ = slider->onValueChanged.AddListener([this](float) { ValueChangeCheck(); });
  ValueChangeCheck();
}

void TrafficAmount::OnDestroy() {
  // The listener captures a raw this, so it must not outlive the component.
  if (Slider* slider = TrafficAmount_SLider.Get(); slider && listener_)
    slider->onValueChanged.RemoveListener(*listener_);
}

void TrafficAmount::ValueChangeCheck() {
  const Slider* slider = TrafficAmount_SLider.Get();
  if (!slider) return;
  const float value = slider->Value();
  if (Object* info = InfoText.Get()) info->SetActive(value == 0.f);
  if (TrafficSystem* traffic = GetScene().FindSystem<TrafficSystem>()) {
    const float range = slider->MaxValue() - slider->MinValue();
    // The position within the range counts, not the raw value: 30 on a 10..50 slider gives 0.5. An
    // empty range gives 0 instead of a division by zero.
    traffic->SetDensity(range > 0.f ? (value - slider->MinValue()) / range : 0.f);
  }
}

}  // namespace gh
