// The root of a user-interface tree: screen space (scaled from a 1920x1080 reference to
// the window) or world space (name tags over cars), drawn in sort order.
//
// Drawing: the renderer calls UISystem::CollectDrawList() once per frame. It returns
// every visible image and text of every enabled canvas as a flat list, back to front
// (canvases by sort order, then hierarchy order; inside a canvas, hierarchy order with
// later siblings on top). Each UIDrawItem carries the element's rectangle (screen pixels,
// origin bottom-left; for world-space canvases the canvas object's local units, to be
// multiplied by `canvasWorld`), its final colour (graphic colour x button tint, alpha x
// canvas-group alpha), an optional clip rectangle, the pixel scale for font sizes, and a
// pointer to the UIImage (texture, fill) or Text (string, font size, alignment, wrapping)
// it came from. Nothing else needs to be traversed.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace gh {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Component {
  GH_COMPONENT(Canvas)

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // A nested canvas with its own sort order draws as a layer of its own.
  bool overrideSorting = false;
  // Screen scaling: units of the reference resolution map to the window by the match rule
  // (0 = match width, 1 = match height, in between on a log scale).
  glm::vec2 referenceResolution{1920.f, 1080.f};
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreen = true;  // false: one unit is one pixel
  // World-space canvases: the camera they are seen from (a render component), if known.
  Ref<Component> worldCamera;

  void Awake() override;

  // A canvas with no canvas above it.
  bool IsRootCanvas() const;
  // Canvas units to pixels for a screen-space root canvas on the current window.
  float ScaleFactor() const;
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
  // The geometry of a root canvas: the whole window (screen space) or its own rectangle
  // around its object's origin (world space).
  RectGeometry RootGeometry() const;
};

}  // namespace gh
