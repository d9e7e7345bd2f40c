#include "session/GameManager.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Camera.h"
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
      .Field("FreeDrive_Objects", &GameManager::FreeDrive_Objects);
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
  if (CareerPanel::NoTraffic(GetEngine()) == 0) {
    RemoveTraffic();
    StartRoutine(WidenView());
  }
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
  co_await WaitSeconds{kPickUpDelay};
  Scene& scene = GetScene();
  Head0 = scene.Find("StreetDriverSDHelmet_LOD0");
  Head1 = scene.Find("StreetDriverSDHelmet_LOD1");
  Head2 = scene.Find("StreetDriverSDHelmet_LOD2");
  Object* car = PlayerCar::Current(GetEngine());
  TheCar = car;
  isCarSpawned = true;
  if (car) {
    if (gh::TrafficSystem* traffic = scene.FindSystem<gh::TrafficSystem>()) traffic->SetFocus(car);
    if (scene.Name() == "Drift Zone") car->AddComponent<Lods_DriftZone>();
  }
}

void GameManager::LateUpdate() {
  if (!isCarSpawned) return;
  const bool firstPerson = PlayerCar::CameraIsFirstPerson(GetEngine());
  for (const Ref<Object>* head : {&Head0, &Head1, &Head2})
    if (Object* o = head->Get(); o && o->ActiveSelf() == firstPerson) o->SetActive(!firstPerson);
}

void GameManager::OnApplicationPause(bool paused) {
  if (GetComponent<ScoreCounter>() && GetComponent<ScoreCounter>()->IsActiveAndEnabled()) return;
  ProfileContext::Of(GetEngine()).Secure().Flush();
}

void GameManager::OnRespawn() {
  Object* car = TheCar.Get();
  if (!car) return;
  Transform& t = car->GetTransform();
  // Up by 3 and set upright, keeping the heading: a car on its roof gets back on its wheels.
  const glm::vec3 forward = t.Forward();
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  t.SetPosition(t.Position() + glm::vec3(0.f, 3.f, 0.f));
  t.SetEulerAngles({0.f, std::isfinite(yaw) ? yaw : 0.f, 0.f});
  if (Rigidbody* body = car->GetComponent<Rigidbody>()) {
    body->SetVelocity(glm::vec3(0.f));
    body->SetAngularVelocity(glm::vec3(0.f));
  }
}

void GameManager::OnHorn() {
  Object* car = TheCar.Get();
  if (!car) return;
  if (VehicleController* vehicle = car->GetComponent<VehicleController>()) {
    vehicle->Horn();
  } else if (AudioSource* horn = car->GetComponent<AudioSource>()) {
    horn->Play();
  }
}

}  // namespace gh
