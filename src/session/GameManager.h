// Arranges a driving scene for the kind of run chosen on the career panel: career objects
// or free-drive objects, the traffic kept or removed, the camera's reach; then picks up the
// player's car and keeps the driver's helmet hidden in first-person view. Also the
// respawn and horn buttons, and puts the car back on the road at once should it ever fall
// through it or get far off it. Sits on the same object as the run counter.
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
  static constexpr float kRespawnLift = 3.f;
  static constexpr float kRespawnClearance = 8.f;  // traffic this near the drop leaves

  std::vector<Ref<Object>> MainGame_Objects;   // career runs only
  std::vector<Ref<Object>> FreeDrive_Objects;  // free drive and online only
  Ref<Object> Traffic;                         // the traffic system object: cars and pedestrians
  Ref<Camera> MainCamera;
  Ref<Object> TheCar;
  Ref<Object> Head0, Head1, Head2;
  bool isCarSpawned = false;

  void OnRespawn();
  void OnHorn();

  int RespawnCount() const { return respawns_; }
  int RescueCount() const { return rescues_; }  // respawns the car needed without a press

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  // The store is flushed when the app goes away or comes back, in every kind of run (the
  // run counter does it too, but it is switched off in free drive and online).
  void OnApplicationPause(bool paused) override;

  static void Reflect(TypeBuilder<GameManager>& t);

 private:
  Routine WidenView();
  Routine PickUpCar();
  void RemoveTraffic();

  int respawns_ = 0;
  int rescues_ = 0;
};

}  // namespace gh
