/*
 * Forwards a component's requests to its object's scene, which does the enabling and runs the
 * routines. These calls go through object_, so the component must already be attached to an
 * object.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gh {

Component::~Component() = default;

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
Scene& Component::GetScene() const {
  return object_->GetScene();
}
Engine& Component::GetEngine() const {
  return object_->GetScene().GetEngine();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->ActiveInHierarchy();
}

// While the object is inactive only the flag changes, and no hook runs. The flag is stored before
// the scene is called, so code run from there already sees the new state.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (destroyed_ || !object_->ActiveInHierarchy()) return;
  if (enabled) {
    GetScene().Activate(*this);
  } else {
    GetScene().Deactivate(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // A destroyed component starts nothing and gets handle 0.
  if (destroyed_) return 0;
  return GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  GetScene().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  GetScene().Routines().StopAll(*this);
}

std::size_t Component::RunningRoutineCount() const {
  return GetScene().Routines().CountFor(*this);
}

}  // namespace gh
