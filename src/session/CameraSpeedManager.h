// Shakes the chase camera as the car pulls away (gas held below 30 km/h) and at every
// gear change, on the vehicle camera's object.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class CameraSpeedManager : public Component {
  GH_COMPONENT(CameraSpeedManager)
 public:
  static constexpr float kPickUpDelay = 0.2f;
  static constexpr float kPullAwayKmh = 30.f;

  Ref<Object> TheCar;
  bool CarInstansiated = false;
  Ref<Object> EngineSound;  // the car's child tagged "EngineSounds" (the last one)
  int lastGear = 0;

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<CameraSpeedManager>& t);

 private:
  Routine PickUpCar();
};

}  // namespace gh
