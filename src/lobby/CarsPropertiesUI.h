// The garage's statistics panel: engine torque, top speed, steering help and brakes of
// the car on show, read from its vehicle controller a moment after it is spawned.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Text;
class VehicleController;

class CarsPropertiesUI : public Component {
  GH_COMPONENT(CarsPropertiesUI)

 public:
  static constexpr float kStatsDelay = 0.1f;

  std::vector<Ref<Object>> AllTexts;  // the animated lines, replayed by OFF_ON
  Ref<Text> Engine;
  Ref<Text> Speed;
  Ref<Text> Steering;
  Ref<Text> Brake;
  Ref<Object> Obj_Engine;
  Ref<Object> Obj_Speed;
  Ref<Object> Obj_Steering;
  Ref<Object> Obj_Brake;

  // Fills the four lines from `car` after 0.1 s; each call runs on its own.
  void SetStats(Object* car);
  void OFF_ON();
  void OFF_ON_2(Object* line);

  // --- the texts, as the panel writes them
  static std::string EngineText(float torque);  // "350 bhp"
  static std::string SpeedText(float kmh);      // "262 km/h"
  static std::string SteeringText(float strength);
  static std::string BrakeText(float torque);  // "3200"

  static void Reflect(TypeBuilder<CarsPropertiesUI>& t);

 private:
  Routine WriteStats(Ref<Object> car);
};

}  // namespace gh
