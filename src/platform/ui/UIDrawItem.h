// One entry of the user interface's draw list: everything the renderer needs to draw an
// image or a text, already resolved (rectangle, final colour, clipping, order).
#pragma once

#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace gh {

class Canvas;
class Graphic;
class Object;
class Text;
class UIImage;

struct UIDrawItem {
  Object* object = nullptr;          // the element's object
  const Graphic* graphic = nullptr;  // the source; exactly one of image / text is set
  const UIImage* image = nullptr;    // texture, type, fill
  const Text* text = nullptr;        // string, font, size, alignment, wrapping
  const Canvas* canvas = nullptr;    // the canvas layer it is drawn in
  bool worldSpace = false;
  glm::mat4 canvasWorld{1.f};  // world-space canvases: canvas units to world
  Rect rect;                   // pixels (screen space, origin bottom-left) or canvas units
  float rotation = 0.f;        // screen space: the object's own turn (radians, anticlockwise)
                               // about the rectangle's centre; children are not carried
  glm::vec4 color{1.f};        // graphic colour x tint, alpha x canvas-group alpha
  bool clipped = false;        // when set, draw only inside `clip` (same space as rect)
  Rect clip;
  glm::vec2 pixelScale{1.f};  // canvas-space units per element unit (font size x this)
  int sortingOrder = 0;       // of the layer
  // --- for pointer hits
  bool raycastable = false;  // raycast target, pointer not blocked, canvas not ignoring it
  bool interactable = true;  // every canvas group above allows use
};

}  // namespace gh
