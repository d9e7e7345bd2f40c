/*
 * Looks up the element's rectangle component and converts its computed geometry to canvas space.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

namespace gh {

RectTransform* Graphic::GetRectTransform() const {
  return GetComponent<RectTransform>();
}

Rect Graphic::ScreenRect() const {
  return RectTransform::GeometryOf(GetObject()).ToCanvas();
}

}  // namespace gh
