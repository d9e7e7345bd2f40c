/*
 * Turns the car's speed, pedal and gear into requests to the camera shake service. Start launches
 * a delayed routine that looks the car up once, and Update does nothing until the car and its
 * engine sound object resolve and the chase camera is in use.
 */
#include "session/CameraSpeedManager.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/CameraShakeService.h"
#include "platform/vehicle/EngineSoundComponent.h"
#include "session/PlayerCar.h"

namespace gh {

void CameraSpeedManager::Reflect(TypeBuilder<CameraSpeedManager>& t) {
  t.Field("TheCar", &CameraSpeedManager::TheCar)
      .Field("CarInstansiated", &CameraSpeedManager::CarInstansiated)
      .Field("EngineSound", &CameraSpeedManager::EngineSound)
      .Field("lastGear", &CameraSpeedManager::lastGear);
}

void CameraSpeedManager::Start() {
  StartRoutine(PickUpCar());
}

Routine CameraSpeedManager::PickUpCar() {
  co_await WaitSeconds{kPickUpDelay};
  Object* car = PlayerCar::Current(GetEngine());
  TheCar = car;
  CarInstansiated = true;
  if (!car) co_return;
  for (Transform* child : car->GetTransform().Children())
    if (child->GetObject().CompareTag("EngineSounds")) EngineSound = &child->GetObject();
}

void CameraSpeedManager::Update() {
  if (!CarInstansiated) return;
  Object* car = TheCar.Get();
  Object* sound = EngineSound.Get();
  if (!car || !sound) return;
  Engine& engine = GetEngine();
  if (!PlayerCar::CameraIsChase(engine)) return;
  CameraShakeService& shake = engine.Require<CameraShakeService>();
  const EngineSoundComponent* engineSound = sound->GetComponent<EngineSoundComponent>();
  // Asked for again on each frame while the condition holds, with 30 km/h included.
  if (PlayerCar::SpeedKmh(*car) <= kPullAwayKmh && engineSound && engineSound->GasPedalPressed())
    shake.ShakeOnce(0.7f, 0.7f, 0.1f, 0.1f);
  const int gear = PlayerCar::Gear(*car);
  // Gears are compared only in the chase view, so a change made in another view shakes the camera
  // on return; lastGear starts at 0, so the first nonzero gear also counts as a change.
  if (gear != lastGear) {
    shake.ShakeOnce(2.f, 2.f, 0.2f, 0.2f);
    lastGear = gear;
  }
}

}  // namespace gh
