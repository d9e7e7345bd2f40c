// Arranges a driving scene for the kind of run chosen on the career panel: career objects
// or free-drive objects, the traffic kept or removed, the camera's reach; then picks up the
// player's car and keeps the driver's helmet hidden in first-person view. Also the
// respawn and horn buttons. Sits on the same object as the run counter.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace gh {

class Camera;

class GameManager : public Component {
  GH_COMPONENT(GameManager)
 public:
  static constexpr float kPickUpDelay = 0.5f;
  static constexpr float kNoTrafficFarClipExtra = 200.f;

  std::vector<Ref<Object>> MainGame_Objects;   // career runs only
  std::vector<Ref<Object>> FreeDrive_Objects;  // free drive and online only
  Ref<Object> Traffic;                         // the traffic system object: cars and pedestrians
  Ref<Camera> MainCamera;
  Ref<Object> TheCar;
  Ref<Object> Head0, Head1, Head2;
  bool isCarSpawned = false;

  void OnRespawn();
  void OnHorn();

  void Start() override;
  void LateUpdate() override;
  // The store is flushed when the app goes away or comes back, in every kind of run (the
  // run counter does it too, but it is switched off in free drive and online).
  void OnApplicationPause(bool paused) override;

  static void Reflect(TypeBuilder<GameManager>& t);

 private:
  Routine WidenView();
  Routine PickUpCar();
  void RemoveTraffic();
};

}  // namespace gh
