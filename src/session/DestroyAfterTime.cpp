/*
 * Waits in a routine started by Start, then destroys the object that carries this component.
 */
#include "session/DestroyAfterTime.h"

#include "platform/core/Scene.h"

namespace gh {

void DestroyAfterTime::Start() {
  StartRoutine(DestroyLater());
}

Routine DestroyAfterTime::DestroyLater() {
  co_await WaitSeconds{Time};
  GetScene().Destroy(GetObject());
}

}  // namespace gh
