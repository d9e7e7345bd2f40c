/*
 * Sets up a driving scene for the chosen kind of run and keeps the player's car upright and on the
 * road. Start removes or shows objects according to the run switches, and a delayed routine then
 * looks up the car; until TheCar is set, the rescue, respawn, horn and road report do nothing with
 * it. From then on FixedUpdate watches for a car that is overturned or out of the world and passes
 * both cases to OnRespawn, which is also a bound operation. LateUpdate matches the helmet to the
 * camera view, and RoadReport describes the car's surroundings as JSON.
 */
#include "session/GameManager.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Camera.h"
#include "platform/traffic/DrivableRoad.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficFlow.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/ProfileContext.h"
#include "session/CareerPanel.h"
#include "session/Lods_DriftZone.h"
#include "session/PlayerCar.h"
#include "session/ScoreCounter.h"

namespace gh {

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Method("OnRespawn", &GameManager::OnRespawn)
      .Method("OnHorn", &GameManager::OnHorn)
      .Field("TheCar", &GameManager::TheCar)
      .Field("isCarSpawned", &GameManager::isCarSpawned)
      .Field("Traffic", &GameManager::Traffic)
      .Field("MainGame_Objects", &GameManager::MainGame_Objects)
      .Field("FreeDrive_Objects", &GameManager::FreeDrive_Objects)
      .Getter("RespawnCount",
              [](const GameManager* m) -> nlohmann::json {
                // Without an instance the getter answers JSON null.
                if (!m) return nullptr;
                return m->RespawnCount();
              })
      .Getter("RescueCount",
              [](const GameManager* m) -> nlohmann::json {
                if (!m) return nullptr;
                return m->RescueCount();
              })
      .Getter("Road", [](const GameManager* m) -> nlohmann::json {
        if (!m) return nullptr;
        return m->RoadReport();
      });
}

void GameManager::Start() {
  Scene& scene = GetScene();
  if (CareerPanel::FreeDrive(GetEngine()) == 1 || CareerPanel::isOnlineGame(GetEngine())) {
    for (const Ref<Object>& o : MainGame_Objects)
      if (Object* object = o.Get()) scene.Destroy(*object);
    if (ScoreCounter* counter = GetComponent<ScoreCounter>()) counter->SetEnabled(false);
    for (const Ref<Object>& o : FreeDrive_Objects)
      if (Object* object = o.Get()) object->SetActive(true);
  }
  // The value reads against its name: NoTraffic 0 is what takes the traffic away and widens the
  // view.
  if (CareerPanel::NoTraffic(GetEngine()) == 0) {
    RemoveTraffic();
    StartRoutine(WidenView());
  }
  // This can be the second call in one start; the reference is empty by then, so it does nothing
  // more.
  if (CareerPanel::isOnlineGame(GetEngine())) RemoveTraffic();
  if (gh::TrafficSystem* traffic = scene.FindSystem<gh::TrafficSystem>())
    traffic->SetKeepMinimum(CareerPanel::FreeDrive(GetEngine()) ==
                            0);  // a career run always has traffic
  StartRoutine(PickUpCar());
}

void GameManager::RemoveTraffic() {
  if (Object* traffic = Traffic.Get()) GetScene().Destroy(*traffic);
  Traffic.Reset();
}

Routine GameManager::WidenView() {
  co_await WaitSeconds{1.f};
  if (Camera* camera = MainCamera.Get())
    camera->SetFarClip(camera->FarClip() + kNoTrafficFarClipExtra);
}

Routine GameManager::PickUpCar() {
  // The car is created and registered by another component's Start, so the lookup waits instead of
  // relying on the order in which components start.
  co_await WaitSeconds{kPickUpDelay};
  Scene& scene = GetScene();
  Head0 = scene.Find("StreetDriverSDHelmet_LOD0");
  Head1 = scene.Find("StreetDriverSDHelmet_LOD1");
  Head2 = scene.Find("StreetDriverSDHelmet_LOD2");
  Object* car = PlayerCar::Current(GetEngine());
  TheCar = car;
  // Set even when no car was found: it marks the lookup as done, and TheCar has to be tested
  // separately.
  isCarSpawned = true;
  if (car) {
    if (gh::TrafficSystem* traffic = scene.FindSystem<gh::TrafficSystem>()) traffic->SetFocus(car);
    if (scene.Name() == "Drift Zone") car->AddComponent<Lods_DriftZone>();
  }
}

void GameManager::LateUpdate() {
  if (!isCarSpawned) return;
  const bool firstPerson = PlayerCar::CameraIsFirstPerson(GetEngine());
  // A head whose active state equals firstPerson is in the wrong state, either shown from inside
  // or hidden from outside. Testing this first avoids setting the state again in every frame.
  for (const Ref<Object>* head : {&Head0, &Head1, &Head2})
    if (Object* o = head->Get(); o && o->ActiveSelf() == firstPerson) o->SetActive(!firstPerson);
}

void GameManager::OnApplicationPause(bool paused) {
  // With an enabled counter on this object the flush is left out here. In free drive and online
  // rooms Start has disabled the counter, so they do reach the flush.
  if (GetComponent<ScoreCounter>() && GetComponent<ScoreCounter>()->IsActiveAndEnabled()) return;
  ProfileContext::Of(GetEngine()).Secure().Flush();
}

void GameManager::FixedUpdate() {
  // The safety net: a car under the road or far off it is put back on it at once.
  const Object* car = TheCar.Get();
  const DrivableRoad* road = GetScene().FindSystem<DrivableRoad>();
  if (!car || !road || !road->Ready()) return;
  const Transform& t = car->GetTransform();
  const Rigidbody* body = car->GetComponent<Rigidbody>();
  // Has to run in each step, as it adds up time. It comes before the road check and returns after
  // a rescue, so one step respawns the car at most once.
  if (OverturnedTooLong(t, body, GetEngine().GetTime().FixedDeltaTime())) {
    // No wheel touches the road, so no input can help: back on its wheels as RESPAWN does.
    ++rescues_;
    OnRespawn();
    return;
  }
  // A car without a body is located as if standing still.
  const RoadPlace place =
      road->Locate(t.Position(), t.Forward(), body ? body->Velocity() : glm::vec3(0.f));
  if (!place.outOfWorld) return;
  Log::Warning("GameManager: the car left the world at (", t.Position().x, ", ", t.Position().y,
               ", ", t.Position().z, "); putting it back on the road");
  ++rescues_;
  OnRespawn();
}

bool GameManager::OverturnedTooLong(const Transform& t, const Rigidbody* body, float dt) {
  constexpr float kUprightEnough = 0.3f;  // the car's up against the world's: about 72 degrees
  constexpr float kAtRest = 1.f;          // m/s
  // The y of the up vector is the cosine of the tilt: a car leaning 60 degrees has 0.5 and counts
  // as upright, one on its roof has -1.
  const bool overturned = t.Up().y < kUprightEnough;
  const bool resting = !body || glm::length(body->Velocity()) < kAtRest;
  // The time must be unbroken: a single step upright, or at 1 m/s or more, sets it back to 0, so a
  // car still tumbling is left alone.
  overturned_ = overturned && resting ? overturned_ + dt : 0.f;
  return overturned_ >= kOverturnedSeconds;  // OnRespawn starts the count again
}

void GameManager::OnRespawn() {
  Object* car = TheCar.Get();
  if (!car) return;
  Transform& t = car->GetTransform();
  Rigidbody* body = car->GetComponent<Rigidbody>();
  const DrivableRoad* road = GetScene().FindSystem<DrivableRoad>();
  // Without a road the default place must have known false, because the branch below calls
  // LanePose through road.
  const RoadPlace place =
      road ? road->Locate(t.Position(), t.Forward(), body ? body->Velocity() : glm::vec3(0.f))
           : RoadPlace{};
  // A car on the lanes and pointing along the road skips this branch, so one that merely rolled
  // over is righted where it lies.
  if (place.known && (!place.onLanes || place.across || place.outOfWorld)) {
    // Off the lanes or across the road: above the nearest lane of its way, heading along it.
    const RoadPose pose = road->LanePose(place, kRespawnLift);
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
  } else {
    // Up by 3 and set upright, keeping the heading: a car on its roof gets back on its wheels.
    const glm::vec3 forward = t.Forward();
    // Yaw is measured from +z towards +x: forward (0, 0, 1) gives 0 degrees and (1, 0, 0) gives
    // 90.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    t.SetPosition(t.Position() + glm::vec3(0.f, kRespawnLift, 0.f));
    // Zero pitch and roll are what set the car upright. A yaw that is not finite becomes 0, which
    // keeps it out of the rotation.
    t.SetEulerAngles({0.f, std::isfinite(yaw) ? yaw : 0.f, 0.f});
  }
  // Otherwise the car would keep its old fall or spin at the new place.
  if (body) {
    body->SetVelocity(glm::vec3(0.f));
    body->SetAngularVelocity(glm::vec3(0.f));
  }
  // Counts rescues and requested respawns alike: two rescues and one request give 3 here and 2 in
  // rescues_.
  ++respawns_;
  overturned_ = 0.f;
  Scene& scene = GetScene();
  // Runs after the move, so t.Position() is the new place and the traffic is cleared there, not
  // where the car was.
  if (TrafficSystem* traffic = scene.FindSystem<TrafficSystem>())
    traffic->ClearAround(t.Position(), kRespawnClearance);
  if (NearMissSource* source = scene.FindSystem<NearMissSource>()) source->Reset();
}

nlohmann::json GameManager::RoadReport() const {
  const Object* car = TheCar.Get();
  const DrivableRoad* road = GetScene().FindSystem<DrivableRoad>();
  if (!car || !road || !road->Ready()) return nullptr;
  const Transform& t = car->GetTransform();
  const Rigidbody* body = car->GetComponent<Rigidbody>();
  const RoadPlace place =
      road->Locate(t.Position(), t.Forward(), body ? body->Velocity() : glm::vec3(0.f));
  // Path is dereferenced here, which is why the Ready test above has to come first.
  const RoadPath& path = *road->Path();
  const RoadFrame here = path.At(place.s);
  // Signed degrees from `from` to `to` about the vertical, positive turning right.
  auto turn = [&](const glm::vec3& to, const RoadFrame& from) {
    // The parts of `to` along right and forward give the angle: a vector equal to from.forward
    // gives 0, one equal to from.right gives 90, and one to the left is negative.
    return glm::degrees(std::atan2(glm::dot(to, from.right), glm::dot(to, from.forward)));
  };
  nlohmann::json report = {
      {"s", place.s},
      {"lateral", place.lateral},
      {"height", place.height},
      {"on_lanes", place.onLanes},
      {"across", place.across},
      {"out_of_world", place.outOfWorld},
      {"travel", place.travel},
      {"heading", turn(t.Forward(), here)},
      {"bend", turn(path.At(place.s + kReportBend).forward, here)},
      {"lanes", nlohmann::json::array()},
      {"traffic", nlohmann::json::array()},
      {"respawns", respawns_},
      {"rescues", rescues_},
  };
  for (const TrafficLane& lane : road->Lanes())
    report["lanes"].push_back({{"offset", lane.offset}, {"direction", lane.direction}});
  const TrafficSystem* traffic = GetScene().FindSystem<TrafficSystem>();
  if (const NearMissSource* source = GetScene().FindSystem<NearMissSource>())
    report["near_misses"] = source->PassCount();
  // Without a traffic system the report keeps its empty traffic list and has no knocks or
  // queue_respawns entries.
  if (!traffic) return report;
  report["knocks"] = traffic->KnockCount();
  report["queue_respawns"] = traffic->QueueRespawnCount();
  if (const TrafficFlow* flow = traffic->Flow()) {
    for (const TrafficCar& c : flow->Cars()) {
      if (c.mode == TrafficCarMode::Parked) continue;
      const float ahead = path.Delta(place.s, c.s);
      // The distance is signed, so the absolute value keeps cars behind the player as well as
      // those ahead.
      if (std::abs(ahead) > kReportReach) continue;
      // A lane car's speed is turned into speed along the path by its lane's direction: 20 m/s in
      // a lane of direction -1 becomes -20, reported as -72 km/h. In the other modes the speed is
      // used as stored.
      const float along = c.mode == TrafficCarMode::Lane
                              ? c.speed * static_cast<float>(flow->Lane(c.lane).direction)
                              : c.speed;
      report["traffic"].push_back({{"ahead", ahead},
                                   {"lateral", c.lateral},
                                   {"kmh", along * 3.6f},
                                   {"detached", c.mode == TrafficCarMode::Detached}});
    }
  }
  return report;
}

void GameManager::OnHorn() {
  Object* car = TheCar.Get();
  if (!car) return;
  // The vehicle's own horn comes first; an audio source on the car is played only when there is no
  // VehicleController.
  if (VehicleController* vehicle = car->GetComponent<VehicleController>()) {
    vehicle->Horn();
  } else if (AudioSource* horn = car->GetComponent<AudioSource>()) {
    horn->Play();
  }
}

}  // namespace gh
