#include "customisation/VehicleLink.h"

#include "customisation/PhysicsVehicleLink.h"
#include "platform/core/Engine.h"

#include "customisation/ControllerVehicleLink.h"

namespace gh {

VehicleLink& VehicleLink::Of(Engine& engine) {
  if (VehicleLink* link = engine.Find<VehicleLink>()) return *link;
  return engine.Set<VehicleLink>(MakeDefault(engine));
}

std::unique_ptr<VehicleLink> VehicleLink::MakeDefault(Engine& engine) {
  return std::make_unique<ControllerVehicleLink>();
}

}  // namespace gh
