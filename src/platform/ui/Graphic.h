// The base of everything a canvas draws (images, texts): a colour, whether it catches the
// pointer, and the tint a button or toggle lays over it for hover, press and disabled.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace gh {

class RectTransform;

class Graphic : public Component {
 public:
  glm::vec4 color{1.f};       // RGBA in 0..1
  bool raycastTarget = true;  // catches the pointer where it is drawn

  // Multiplied into the colour when drawn; set by the selectable that targets it.
  const glm::vec4& Tint() const { return tint_; }
  void SetTint(const glm::vec4& tint) { tint_ = tint; }
  glm::vec4 DrawColor() const { return color * tint_; }
  void SetAlpha(float a) { color.a = a; }

  RectTransform* GetRectTransform() const;
  Rect ScreenRect() const;

 private:
  glm::vec4 tint_{1.f};
};

}  // namespace gh
