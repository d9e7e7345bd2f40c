/*
 * Looks up the player's car afresh every frame and copies its state to whichever widgets are set,
 * so a car that appears late or changes needs no notice. Without a vehicle it shows 0, "N" and an
 * empty bar, and hides the gauge.
 */
#include "session/DrivingHud.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleController.h"
#include "session/PlayerCar.h"
#include "session/SaturatingMath.h"

namespace gh {

void DrivingHud::Update() {
  Object* car = PlayerCar::Current(GetEngine());
  const VehicleController* vehicle = car ? car->GetComponent<VehicleController>() : nullptr;
  if (Text* speed = SpeedText.Get())
    speed->text = std::to_string(vehicle ? TruncateToInt(PlayerCar::SpeedKmh(*car)) : 0);
  if (Text* gear = GearText.Get()) gear->text = vehicle ? vehicle->GearLabel() : "N";
  if (UIImage* bar = NitroBar.Get()) bar->fillAmount = vehicle ? vehicle->NosTank() : 0.f;
  if (Object* gauge = NitroGauge.Get()) {
    const bool shown = vehicle && vehicle->UseNOS();
    // Switched only on a real change, not every frame.
    if (gauge->ActiveSelf() != shown) gauge->SetActive(shown);
  }
}

}  // namespace gh
