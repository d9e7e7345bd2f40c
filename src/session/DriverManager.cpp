/*
 * Hides its own object in the lobby; in other scenes it checks the first child after every frame's
 * updates and hides it again if something showed it.
 */
#include "session/DriverManager.h"

#include "platform/core/Scene.h"

namespace gh {

void DriverManager::Start() {
  SceneName = GetScene().Name();
  if (SceneName == "Lobby") GetObject().SetActive(false);
}

void DriverManager::LateUpdate() {
  if (SceneName == "Lobby") return;
  if (Transform* first = GetTransform().Child(0); first && first->GetObject().ActiveSelf())
    first->GetObject().SetActive(false);
}

}  // namespace gh
