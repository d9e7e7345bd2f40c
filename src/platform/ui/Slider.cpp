/*
 * Keeps a value inside a range and mirrors it in the anchors of the fill and handle rectangles.
 * Changes from code, a new range or the pointer all go through Set, which clamps, moves the
 * visuals and then raises the event. For pointer input a position first becomes a fraction of the
 * drag area, then a value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace gh {

float Slider::Clamp(float v) const {
  // The range may run backwards, such as 10 to 0, but std::clamp needs its bounds in ascending
  // order.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::SetRange(float min, float max) {
  minValue_ = min;
  maxValue_ = max;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::Set(float v, bool notify) {
  const float clamped = Clamp(v);
  if (clamped == value_) {
    // The value is the same but the range may not be, so its place along the track can still move.
    UpdateVisuals();
    return;
  }
  value_ = clamped;
  UpdateVisuals();
  // Raised last, so listeners find the new value and the visuals already in place.
  if (notify) onValueChanged.Raise(value_);
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero below.
  if (minValue_ == maxValue_) return 0.f;
  // Works for a backwards range too: 7 between 10 and 0 gives -3 / -10 = 0.3.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.f, 1.f));
}

bool Slider::Reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

int Slider::Axis() const {
  return (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft)
             ? 0
             : 1;
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  const int axis = Axis();
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 lo(0.f), hi(1.f);
    if (Reversed()) {
      // At 0.25 a reversed fill covers 0.75 to 1 of the axis, a normal one 0 to 0.25.
      lo[axis] = 1.f - t;
    } else {
      hi[axis] = t;
    }
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 lo(0.f), hi(1.f);
    // Both anchors meet at one point on this axis, so the handle keeps its own length there and
    // stretches across the other.
    lo[axis] = hi[axis] = Reversed() ? 1.f - t : t;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

void Slider::SetFromPointer(glm::vec2 screenPosition) {
  // The drag area: the handle's parent, else the fill's parent, else the slider itself.
  const Object* area = &GetObject();
  if (handleRect && handleRect->GetObject().Parent()) {
    area = handleRect->GetObject().Parent();
  } else if (fillRect && fillRect->GetObject().Parent()) {
    area = fillRect->GetObject().Parent();
  }
  const Rect r = RectTransform::GeometryOf(*area).ToCanvas();
  const int axis = Axis();
  const float extent = r.Size()[axis];
  if (extent <= 0.f) return;
  // For an area from 100 to 300, a press at 150 gives 0.25, or 0.75 when reversed;
  // SetNormalizedValue clamps positions beyond the ends.
  float t = (screenPosition[axis] - r.min[axis]) / extent;
  if (Reversed()) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // The initial value and a changed direction don't pass through Set, so the anchors may not match
  // yet.
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button == MouseButton::Left && IsUsable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button == MouseButton::Left && IsUsable()) SetFromPointer(data.position);
}

}  // namespace gh
