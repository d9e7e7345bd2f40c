/*
 * Adds the game's own services on top of the platform's. Moving a call here changes which
 * service's hook runs first in a frame, so keep the order.
 */
#include "content/GameServices.h"

#include "content/scenes/drive/LocationPictures.h"
#include "customisation/VehicleLink.h"
#include "customisation/VehicleWheels.h"
#include "platform/core/Engine.h"
#include "platform/core/RunMode.h"
#include "platform/vehicle/PlatformServices.h"
#include "profile/ProfileContext.h"

namespace gh {

void AddGameServices(Engine& engine) {
  AddPlatformServices(engine);
  engine.Add<RunMode>();
  engine.Add<ProfileContext>();
  engine.Add<WheelCatalogueCache>();
  VehicleLink::Register(engine);
  engine.Add<LocationPictures>();
}

}  // namespace gh
