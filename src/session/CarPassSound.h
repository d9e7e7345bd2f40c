// A trigger volume that rides with the player's car and whooshes once for every traffic
// car ("Box_Collider") that passes through it: louder and shorter the faster the car goes.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/CollisionListener.h"

namespace gh {

class AudioSource;

class CarPassSound : public Component, public CollisionListener {
  GH_COMPONENT(CarPassSound)
 public:
  static constexpr float kPickUpDelay = 0.2f;
  static constexpr std::string_view kTrafficCollider = "Box_Collider";

  Ref<Object> TheCar;
  bool CarInsTanciated = false;
  Ref<AudioSource> Low, Med, High, UltraHigh;

  // The sound for a pass at `speedKmh` and how long its copy lives; null for no sound.
  struct Choice {
    AudioSource* sound = nullptr;
    float seconds = 0.f;
  };
  Choice ChooseSound(float speedKmh) const;
  int PlayedCount() const { return played_; }

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Routine PickUpCar();
  void PlayCopy(const Choice& choice);
  int played_ = 0;
};

}  // namespace gh
