/*
 * Formats four figures of a car's vehicle controller and writes them to the panel's texts.
 * SetStats starts a routine that waits, looks the car up again and fills the lines, while OFF_ON
 * separately restarts the line animations. A text that is not set is skipped.
 */
#include "lobby/CarsPropertiesUI.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace gh {

namespace {

// Rounded half away from zero, no separators.
std::string Whole(float value) {
  // 349.5 becomes "350" and -0.5 becomes "-1".
  return std::to_string(std::lround(value));
}

void Write(const Ref<Text>& text, std::string value) {
  if (Text* t = text.Get()) t->text = std::move(value);
}

}  // namespace

std::string CarsPropertiesUI::EngineText(float torque) {
  return Whole(torque) + " bhp";
}
std::string CarsPropertiesUI::SpeedText(float kmh) {
  return Whole(kmh) + " km/h";
}
std::string CarsPropertiesUI::BrakeText(float torque) {
  return Whole(torque);
}

std::string CarsPropertiesUI::SteeringText(float strength) {
  const double wide = static_cast<double>(strength);
  // The comparison is made in double: 0.8f widens to about 0.80000001 and 0.9f to about
  // 0.89999998, so both lie inside the band and show "0.8". A strength of 0.5 goes on to the
  // format below and shows "0.5".
  if (wide > 0.8 && wide < 0.9) return "0.8";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", wide);
  return buffer;
}

void CarsPropertiesUI::SetStats(Object* car) {
  StartRoutine(WriteStats(Ref<Object>(car)));
}

Routine CarsPropertiesUI::WriteStats(Ref<Object> car) {
  co_await WaitSeconds{kStatsDelay};
  // The car is resolved after the wait, so one that was paged away meanwhile gives null and writes
  // nothing.
  Object* shown = car.Get();
  const VehicleController* controller = shown ? shown->GetComponent<VehicleController>() : nullptr;
  if (!controller) co_return;
  Write(Engine, EngineText(controller->MaxEngineTorque()));
  Write(Speed, SpeedText(controller->MaxSpeed()));
  Write(Steering, SteeringText(controller->SteerHelperLinearStrength()));
  Write(Brake, BrakeText(controller->BrakeTorque()));
}

void CarsPropertiesUI::OFF_ON() {
  for (const Ref<Object>& line : AllTexts) {
    if (Object* o = line.Get()) {
      // Switching off first makes a line that is already active go through activation again.
      o->SetActive(false);
      o->SetActive(true);
    }
  }
}

void CarsPropertiesUI::OFF_ON_2(Object* line) {
  if (!line) return;
  line->SetActive(false);
  line->SetActive(true);
}

void CarsPropertiesUI::Reflect(TypeBuilder<CarsPropertiesUI>& t) {
  t.Method("OFF_ON", &CarsPropertiesUI::OFF_ON)
      .Getter("Engine",
              [](const CarsPropertiesUI* c) -> nlohmann::json {
                return c && c->Engine ? nlohmann::json(c->Engine->text) : nlohmann::json();
              })
      .Getter("Speed",
              [](const CarsPropertiesUI* c) -> nlohmann::json {
                return c && c->Speed ? nlohmann::json(c->Speed->text) : nlohmann::json();
              })
      .Getter("Steering",
              [](const CarsPropertiesUI* c) -> nlohmann::json {
                return c && c->Steering ? nlohmann::json(c->Steering->text) : nlohmann::json();
              })
      .Getter("Brake", [](const CarsPropertiesUI* c) -> nlohmann::json {
        return c && c->Brake ? nlohmann::json(c->Brake->text) : nlohmann::json();
      });
}

}  // namespace gh
