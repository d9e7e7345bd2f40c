// The rectangle of a user-interface element inside its parent's: anchors, pivot, anchored
// position and size delta; the object's Transform local scale scales it about the pivot.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace gh {

// Where an element sits: its pivot in canvas space, canvas units per local unit, and its
// rectangle in local units around the pivot.
struct RectGeometry {
  glm::vec2 pivot{0.f};
  glm::vec2 unitScale{1.f};
  Rect local;

  Rect ToCanvas() const {
    return Rect::FromCorners(pivot + local.min * unitScale, pivot + local.max * unitScale);
  }
  glm::vec2 ToCanvas(glm::vec2 localPoint) const { return pivot + localPoint * unitScale; }
  glm::vec2 ToLocal(glm::vec2 canvasPoint) const;
};

class RectTransform : public Component {
  GH_COMPONENT(RectTransform)

 public:
  // --- layout inputs (the defaults are a 100 x 100 box centred in its parent)
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 sizeDelta{100.f};

  // Anchors and size together: the element fills its parent (optionally inset).
  void Stretch(glm::vec2 insetMin = glm::vec2(0.f), glm::vec2 insetMax = glm::vec2(0.f));
  // A fixed-size box anchored at one point of the parent (pivot at the same point).
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  glm::vec3 LocalScale() const;
  void SetLocalScale(const glm::vec3& scale);

  // --- results, computed from the parents up to the canvas
  RectGeometry Geometry() const;
  // The element's rectangle in canvas space: screen pixels for screen-space canvases,
  // the canvas object's local units for world-space ones.
  Rect ScreenRect() const { return Geometry().ToCanvas(); }
  // The rectangle in its own units, around its pivot (its size whatever the scale).
  Rect LocalRect() const { return Geometry().local; }

  // The geometry of a child element inside `parent` (shared with the draw-list traversal).
  RectGeometry ChildGeometry(const RectGeometry& parent) const;
  // Any object's geometry; objects without a rect transform fill their parent.
  static RectGeometry GeometryOf(const Object& object);
};

}  // namespace gh
