// Arranges a driving scene for the kind of run chosen on the career panel: career objects
// or free-drive objects, the traffic kept or removed, the camera's reach; then picks up the
// player's car and keeps the driver's helmet hidden in first-person view. Also the
// respawn and horn buttons, and puts the car back on the road at once should it ever fall
// through it or get far off it. Sits on the same object as the run counter.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace gh {

class Camera;
class Rigidbody;
class Transform;

class GameManager : public Component {
  GH_COMPONENT(GameManager)
 public:
  static constexpr float kPickUpDelay = 0.5f;
  static constexpr float kNoTrafficFarClipExtra = 200.f;
  static constexpr float kRespawnLift = 3.f;
  static constexpr float kRespawnClearance = 12.f;  // traffic this near the drop leaves
  static constexpr float kOverturnedSeconds = 3.f;  // on its roof or side, at rest, this long
  static constexpr float kReportBend = 40.f;        // metres ahead the road report's bend looks
  static constexpr float kReportReach = 150.f;      // metres of traffic round the car it lists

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
  // For bots and QA through the automation driver: where the car is on the road (along,
  // right of the centre, height, heading and the bend ahead in degrees, positive right),
  // the lanes, the traffic within reach (metres ahead, right of the centre, km/h toward
  // larger s), and the near-miss, knock and respawn counts.
  nlohmann::json RoadReport() const;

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

  // True once the car has lain on its roof or side, at rest, for kOverturnedSeconds.
  bool OverturnedTooLong(const Transform& t, const Rigidbody* body, float dt);

  int respawns_ = 0;
  int rescues_ = 0;
  float overturned_ = 0.f;  // seconds the car has lain overturned
};

}  // namespace gh
