/*
 * Fills and reads the engine's one link slot: Register puts a ControllerVehicleLink there and must
 * run before Of.
 */
#include "customisation/VehicleLink.h"

#include "platform/core/Engine.h"

#include "customisation/ControllerVehicleLink.h"

namespace gh {

VehicleLink& VehicleLink::Of(Engine& engine) {
  return engine.Require<VehicleLink>();
}

void VehicleLink::Register(Engine& engine) {
  engine.Set<VehicleLink>(std::make_unique<ControllerVehicleLink>());
}

}  // namespace gh
