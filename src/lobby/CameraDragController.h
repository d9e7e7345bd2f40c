// The invisible drag area behind the garage's user interface: it tells the garage camera
// whether a finger (or the mouse) is down on it, pauses the garage's particles while the
// player drags, and passes on mouse-wheel steps for zooming.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

class ParticleSystem;

class CameraDragController : public Component,
                             public IPointerDownHandler,
                             public IPointerUpHandler,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler,
                             public IScrollHandler {
  GH_COMPONENT(CameraDragController)

 public:
  // Raised with true when a drag begins and false when the pointer goes up.
  static Event<bool> onDragEvent;
  std::vector<Ref<ParticleSystem>> GaragePS;  // paused while dragging
  bool isPressing = false;

  // The drag area of the current scene; without one, a detached default that is never
  // pressed, so the camera then sees no input.
  static CameraDragController& Instance(const Engine& engine);

  // Wheel steps received since the last call (positive: away from the player).
  float TakeScroll();

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  static void Reflect(TypeBuilder<CameraDragController>& t) {
    t.Field("isPressing", &CameraDragController::isPressing);
  }

 private:
  float scroll_ = 0.f;
};

}  // namespace gh
