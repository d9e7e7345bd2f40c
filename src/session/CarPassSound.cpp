/*
 * Keeps a trigger volume on the player's car and plays a one-shot sound when a traffic collider
 * enters it. Start fetches the car after a delay, and FixedUpdate then copies its pose. Entering
 * marks the collider and leaving clears the mark, which is what allows the next sound for it.
 */
#include "session/CarPassSound.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "session/CarIsInside.h"
#include "session/DestroyAfterTime.h"
#include "session/PlayerCar.h"

namespace gh {

void CarPassSound::Start() {
  StartRoutine(PickUpCar());
}

Routine CarPassSound::PickUpCar() {
  co_await WaitSeconds{kPickUpDelay};
  TheCar = PlayerCar::Current(GetEngine());
  CarInsTanciated = true;
}

void CarPassSound::FixedUpdate() {
  if (!CarInsTanciated) return;
  const Object* car = TheCar.Get();
  if (!car) return;
  Transform& t = GetTransform();
  t.SetPosition(car->GetTransform().Position());
  t.SetRotation(car->GetTransform().Rotation());
}

CarPassSound::Choice CarPassSound::ChooseSound(float speedKmh) const {
  // NaN, passed when the car is gone, fails every comparison below and would otherwise end up as
  // UltraHigh.
  if (std::isnan(speedKmh)) return {};
  // Upper bounds are exclusive: 39.9 picks Low for 4 seconds, exactly 40 picks Med for 3.
  if (speedKmh < 40.f) return {Low.Get(), 4.f};
  if (speedKmh < 200.f) return {Med.Get(), 3.f};
  if (speedKmh < 320.f) return {High.Get(), 3.f};
  return {UltraHigh.Get(), 2.f};
}

void CarPassSound::OnTriggerEnter(Collider& other) {
  if (!CarInsTanciated) return;
  Object& entering = other.GetObject();
  if (entering.Name() != kTrafficCollider) return;
  CarIsInside* inside = entering.GetComponent<CarIsInside>();
  if (!inside) inside = &entering.AddComponent<CarIsInside>();
  if (inside->IsInSide) return;
  const Object* car = TheCar.Get();
  PlayCopy(ChooseSound(car ? PlayerCar::SpeedKmh(*car) : NAN));
  inside->IsInSide = true;
}

// Each pass gets its own object, so overlapping passes do not cut each other off.
void CarPassSound::PlayCopy(const Choice& choice) {
  if (!choice.sound) return;
  const Object& original = choice.sound->GetObject();
  Object& copy = GetScene().CreateObject(original.Name());
  copy.GetTransform().SetPosition(original.GetTransform().Position());
  AudioSource& source = copy.AddComponent<AudioSource>(choice.sound->Settings());
  source.Play();
  copy.AddComponent<DestroyAfterTime>(choice.seconds);
  ++played_;
}

void CarPassSound::OnTriggerExit(Collider& other) {
  Object& leaving = other.GetObject();
  if (leaving.Name() != kTrafficCollider) return;
  if (CarIsInside* inside = leaving.GetComponent<CarIsInside>()) inside->IsInSide = false;
}

}  // namespace gh
