/*
 * Answers the vehicle questions from the car's own components and the engine's audio system.
 * ControllerVehicleLink falls back on the two wheel queries here and inherits the ownership and
 * sync answers unchanged.
 */
#include "customisation/PhysicsVehicleLink.h"

#include "customisation/CarEdits.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleNetworkSync.h"

namespace gh {

std::vector<WheelCollider*> PhysicsVehicleLink::WheelColliders(Object& car) const {
  return car.GetComponentsInChildren<WheelCollider>(true);
}

WheelPosition PhysicsVehicleLink::PositionOf(Object& car, const WheelCollider& wheel) const {
  const CarEdits* edits = car.GetComponent<CarEdits>();
  if (!edits) return WheelPosition::Other;
  // CarEdits lists the objects that carry the colliders, so the wheel is compared by its object,
  // not by its own address.
  const Object* object = &wheel.GetObject();
  auto at = [object](const std::vector<Ref<Object>>& list, std::size_t i) {
    // The bounds test comes first, so a short or empty list matches nothing. In both lists entry 0
    // is the left wheel and entry 1 the right.
    return i < list.size() && list[i].Get() == object;
  };
  if (at(edits->FrontWheelColliders, 0)) return WheelPosition::FrontLeft;
  if (at(edits->FrontWheelColliders, 1)) return WheelPosition::FrontRight;
  if (at(edits->RearWheelColliders, 0)) return WheelPosition::RearLeft;
  if (at(edits->RearWheelColliders, 1)) return WheelPosition::RearRight;
  return WheelPosition::Other;
}

std::shared_ptr<AudioMixerGroup> PhysicsVehicleLink::VehicleMixerGroup(Engine& engine) const {
  return engine.Require<AudioSystem>().Group("Vehicle");
}

bool PhysicsVehicleLink::IsMine(const Object& car) const {
  const NetworkView* view = car.GetComponent<NetworkView>();
  return !view || view->IsMine();
}

bool PhysicsVehicleLink::NetworkSyncEnabled(const Object& car) const {
  const VehicleNetworkSync* sync = car.GetComponent<VehicleNetworkSync>();
  // The default is the reverse of IsMine: a car without the component counts as not synced.
  return sync && sync->Enabled();
}

}  // namespace gh
