// Pointer events of the user interface and the handler interfaces components implement
// to receive them. The UISystem sends each event to the first object, from the topmost
// element under the pointer up through its parents, that has an enabled handler for it.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace gh {

class Object;

// The mouse is pointer -1; each touch is its finger id; simulated presses use -2.
constexpr int kMousePointerId = -1;
constexpr int kSimulatedPointerId = -2;

struct PointerEventData {
  int pointerId = kMousePointerId;
  MouseButton button = MouseButton::Left;
  glm::vec2 position{0.f};       // screen pixels, origin bottom-left
  glm::vec2 delta{0.f};          // movement since the previous event of this pointer
  glm::vec2 pressPosition{0.f};  // where the pointer went down
  float scrollDelta = 0.f;       // wheel steps, positive away from the user
  bool dragging = false;
  Object* hit = nullptr;           // topmost element under the pointer, if any
  Object* pointerPress = nullptr;  // the object that took the press
  Object* pointerDrag = nullptr;   // the object that takes the drag
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Down and up on the same object, with no drag taken by another object in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
// Implementing this makes an object a drag target (begin and end are optional).
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace gh
