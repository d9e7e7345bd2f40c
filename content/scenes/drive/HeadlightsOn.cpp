/*
 * Waits 0.6 seconds after Start, then looks the player's vehicle up once and lights it; without a
 * registry or vehicle it does nothing.
 */
#include "content/scenes/drive/HeadlightsOn.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

void HeadlightsOn::Start() {
  StartRoutine(SwitchOn());
}

Routine HeadlightsOn::SwitchOn() {
  co_await WaitSeconds{0.6f};
  if (const VehicleRegistry* registry = GetEngine().Find<VehicleRegistry>())
    if (VehicleController* car = registry->PlayerVehicle()) car->SetHeadlightsOn(true);
}

}  // namespace gh
