/*
 * Turns anchors, pivot, offset and scale into a rectangle in canvas space. GeometryOf climbs from
 * an object to the root canvas, then ChildGeometry resolves one level at a time on the way back
 * down. Nothing is cached, so a changed anchor or parent shows in the next query, at the cost of a
 * walk up the parents.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

namespace gh {

glm::vec2 RectGeometry::ToLocal(glm::vec2 canvasPoint) const {
  // A scale of zero on an axis would divide by zero, so a tiny one stands in.
  const glm::vec2 safe =
      glm::vec2(unitScale.x == 0.f ? 1e-6f : unitScale.x, unitScale.y == 0.f ? 1e-6f : unitScale.y);
  return (canvasPoint - pivot) / safe;
}

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
  anchorMin = glm::vec2(0.f);
  anchorMax = glm::vec2(1.f);
  pivot = glm::vec2(0.5f);
  // Offsets: min corner moves in by insetMin, max corner in by insetMax.
  sizeDelta = -(insetMin + insetMax);
  // In a parent 200 wide, insets of 10 and 30 give a size of 160 and an offset of -10: the pivot
  // lands at 90 and the box spans 10 to 170.
  anchoredPosition = (insetMin - insetMax) * 0.5f;
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

glm::vec3 RectTransform::LocalScale() const {
  return GetTransform().LocalScale();
}
void RectTransform::SetLocalScale(const glm::vec3& scale) {
  GetTransform().SetLocalScale(scale);
}

RectGeometry RectTransform::ChildGeometry(const RectGeometry& parent) const {
  const glm::vec2 parentSize = parent.local.Size();
  const glm::vec2 aMin = parent.local.min + parentSize * anchorMin;
  const glm::vec2 aMax = parent.local.min + parentSize * anchorMax;
  // With both anchors at one point the span between them is zero and sizeDelta is the whole size.
  const glm::vec2 size = (aMax - aMin) + sizeDelta;
  const glm::vec2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
  RectGeometry g;
  g.pivot = parent.ToCanvas(pivotInParent);
  g.unitScale = parent.unitScale * glm::vec2(LocalScale());
  g.local = {-size * pivot, size * (glm::vec2(1.f) - pivot)};
  return g;
}

RectGeometry RectTransform::Geometry() const {
  return GeometryOf(GetObject());
}

RectGeometry RectTransform::GeometryOf(const Object& object) {
  const auto* canvas = object.GetComponent<Canvas>();
  if (canvas && canvas->IsRootCanvas()) return canvas->RootGeometry();
  const auto* rt = object.GetComponent<RectTransform>();
  const Object* parent = object.Parent();
  if (!parent) {
    // An element outside any canvas: its own box around its anchored position.
    RectGeometry g;
    if (!rt) return g;
    g.pivot = rt->anchoredPosition;
    g.unitScale = glm::vec2(rt->LocalScale());
    g.local = {-rt->sizeDelta * rt->pivot, rt->sizeDelta * (glm::vec2(1.f) - rt->pivot)};
    return g;
  }
  const RectGeometry parentGeometry = GeometryOf(*parent);
  if (rt) return rt->ChildGeometry(parentGeometry);
  // Without a rect transform the object takes over its parent's rectangle and pivot, and just its
  // own scale is added.
  RectGeometry g = parentGeometry;
  g.unitScale *= glm::vec2(object.GetTransform().LocalScale());
  return g;
}

}  // namespace gh
