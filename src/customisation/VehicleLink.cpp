/*
 * Finds the engine's link or stores a default one, whose class is fixed at build time by
 * GH_VEHICLE_LINKED.
 */
#include "customisation/VehicleLink.h"

#include "customisation/PhysicsVehicleLink.h"
#include "platform/core/Engine.h"

#if GH_VEHICLE_LINKED
#include "customisation/ControllerVehicleLink.h"
#endif

namespace gh {

VehicleLink& VehicleLink::Of(Engine& engine) {
  // The lookup comes first, so a link set beforehand is not replaced by the default.
  if (VehicleLink* link = engine.Find<VehicleLink>()) return *link;
  return engine.Set<VehicleLink>(MakeDefault(engine));
}

std::unique_ptr<VehicleLink> VehicleLink::MakeDefault(Engine& engine) {
#if GH_VEHICLE_LINKED
  return std::make_unique<ControllerVehicleLink>();
#else
  return std::make_unique<PhysicsVehicleLink>();
#endif
}

}  // namespace gh
