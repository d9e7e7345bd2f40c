// A value between a minimum and a maximum (whole numbers optional), set by pressing or
// dragging along it; onValueChanged is raised only when the value changes.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace gh {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
  GH_COMPONENT(Slider)

 public:
  Event<float> onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value; its parent is the drag area

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  bool WholeNumbers() const { return wholeNumbers_; }
  // Changing the range or rounding re-clamps the value (raising the event if it moves).
  void SetRange(float min, float max);
  void SetWholeNumbers(bool whole);

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

  static void Reflect(TypeBuilder<Slider>& t) { t.Field("value", &Slider::Value); }

 private:
  float Clamp(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  void SetFromPointer(glm::vec2 screenPosition);
  bool Reversed() const;
  int Axis() const;

  float minValue_ = 0.f;
  float maxValue_ = 1.f;
  bool wholeNumbers_ = false;
  float value_ = 0.f;
};

}  // namespace gh
