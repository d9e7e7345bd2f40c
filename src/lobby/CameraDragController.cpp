/*
 * Turns pointer callbacks into state for a camera to poll, namely isPressing and the wheel steps
 * added up until TakeScroll empties them, and into the static onDragEvent. Awake registers the
 * component as the engine's instance, which Instance looks up.
 */
#include "lobby/CameraDragController.h"

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace gh {

Event<bool> CameraDragController::onDragEvent;

CameraDragController& CameraDragController::Instance(const Engine& engine) {
  if (CameraDragController* live = engine.Instance<CameraDragController>()) return *live;
  static CameraDragController detached;  // never on an object, never pressed
  // Callers get a mutable reference to this shared object, so the flag is cleared on each such
  // call.
  detached.isPressing = false;
  return detached;
}

float CameraDragController::TakeScroll() {
  const float steps = scroll_;
  scroll_ = 0.f;
  return steps;
}

void CameraDragController::Awake() {
  GetEngine().SetInstance(this);
}

void CameraDragController::OnDisable() {
  // A finger that was down when the area went away never comes up here.
  isPressing = false;
  // Wheel steps not yet taken are dropped too, so they cannot zoom later.
  scroll_ = 0.f;
}

void CameraDragController::OnPointerDown(PointerEventData&) {
  isPressing = true;
}

void CameraDragController::OnPointerUp(PointerEventData&) {
  isPressing = false;
  // Raised after a plain tap too, so listeners can get false without a true before it.
  onDragEvent.Raise(false);
}

void CameraDragController::OnBeginDrag(PointerEventData&) {
  onDragEvent.Raise(true);
}

void CameraDragController::OnDrag(PointerEventData&) {
  for (const Ref<ParticleSystem>& ps : GaragePS)
    if (ParticleSystem* p = ps.Get()) p->Pause();
}

void CameraDragController::OnEndDrag(PointerEventData&) {
  for (const Ref<ParticleSystem>& ps : GaragePS)
    if (ParticleSystem* p = ps.Get()) p->Play();
}

void CameraDragController::OnScroll(PointerEventData& data) {
  scroll_ += data.scrollDelta;
}

}  // namespace gh
