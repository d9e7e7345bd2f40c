/*
 * Computes how a canvas maps its units to the window. The scale is worked out from the window size
 * held by UISystem, and the root rectangle is then sized by that same scale, so the two agree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

namespace gh {

void Canvas::Awake() {
  GetEngine().Require<UISystem>();
}

bool Canvas::IsRootCanvas() const {
  // An object without a parent is a root; otherwise the search starts at the parent, so this
  // canvas doesn't find itself.
  const Object* parent = GetObject().Parent();
  return !parent || !parent->GetComponentInParent<Canvas>();
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  const float m = std::clamp(match, 0.f, 1.f);
  // Blending the logarithms gives a geometric mean: a 3840x1080 window against 1920x1080 with
  // match 0.5 has logs 1 and 0, so the scale is 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ScaleFactor() const {
  if (!scaleWithScreen) return 1.f;
  return ScaleFor(GetEngine().Require<UISystem>().ScreenSize(), referenceResolution,
                  matchWidthOrHeight);
}

RectGeometry Canvas::RootGeometry() const {
  RectGeometry g;
  if (renderMode == RenderMode::WorldSpace) {
    // The canvas object's transform places it in the world; its own rectangle sizes it.
    const auto* rt = GetComponent<RectTransform>();
    const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(100.f);
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    g.local = {-size * pivot, size * (glm::vec2(1.f) - pivot)};
    return g;
  }
  const glm::vec2 screen = GetEngine().Require<UISystem>().ScreenSize();
  const float s = ScaleFactor();
  // Dividing by the scale makes size times unitScale cover the window exactly.
  const glm::vec2 size = screen / s;
  g.pivot = screen * 0.5f;
  g.unitScale = glm::vec2(s);
  g.local = {-size * 0.5f, size * 0.5f};
  return g;
}

}  // namespace gh
