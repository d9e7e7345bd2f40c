// On every car template: in an online room it switches the car's network parts on, adds the
// car to the room's registry and, on another player's car, shows the owner's name tag and
// puts on the owner's published paint and wheels shortly after the car appears. Outside a
// room the same template drives with its network parts off and no tag. Also holds the
// player property table that carries a car's appearance (8 wheel and 19 paint entries).
#pragma once

#include <optional>

#include "customisation/CarEdits.h"
#include "customisation/VehicleWheelManager.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/PropertyTable.h"

namespace gh {

class NetworkView;
class PlayerInfoTag;
class VehicleController;
class VehicleNetworkSync;

class PlayerVehicleSync : public Component {
  GH_COMPONENT(PlayerVehicleSync)
 public:
  static constexpr float kShortWait = 0.1f;

  // --- set on the template
  Ref<PlayerInfoTag> playerInfo;

  // --- found at start
  Ref<NetworkView> networkView;
  Ref<VehicleNetworkSync> vehicleNetworkSync;
  Ref<VehicleController> carController;

  // --- read from the owner's table, kept until applied
  std::optional<VehicleWheelManager::Settings> receivedWheels;
  std::optional<CarEdits::Properties> receivedAppearance;

  // --- the player property table
  static net::PropertyTable GetSerializedVehicleWheelsSettings(
      const VehicleWheelManager::Settings& settings);
  static net::PropertyTable GetSerializedCarEditsProperties(const CarEdits::Properties& record);
  // Empty at the first missing or mistyped entry.
  static std::optional<VehicleWheelManager::Settings> GetVehicleWheelSettings(
      const net::PropertyTable& table);
  static std::optional<CarEdits::Properties> GetCarEditsProperties(const net::PropertyTable& table);
  // The whole table of a car (its wheels, then its appearance); a car without either part
  // gives that part's defaults.
  static net::PropertyTable GetSerializedCar(const Object& car);

  // --- another player's car
  // Reads the owner's table; both values stay empty unless the whole table reads.
  void GetPlayerRemoteProperties();
  void ApplyPlayerRemoteProperties();
  Routine WaitAndApplyRemoteProperties();

  void Start() override;

  static void Reflect(TypeBuilder<PlayerVehicleSync>& t);
};

}  // namespace gh
