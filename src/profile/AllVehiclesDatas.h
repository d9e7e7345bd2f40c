// One car of the catalogue: where its template lives, its identity, display name and the
// catalogue figures; and whether the player owns it (kept in SecureFilePrefs by ID).
#pragma once

#include <string>

#include "profile/VehicleCategory.h"

namespace gh {

class Engine;

struct AllVehiclesDatas {
  std::string vehicleDirName;  // resources path of the car's template
  int vehicleID = 0;           // selection and ownership are stored by this, not by position
  int vehiclePrice = 0;
  int km = 0;  // distance requirement, in the record named by vehicleKMtoBuy
  VehicleCategory vehicleCategory = VehicleCategory::Hatchback;
  VehicleKmPrice vehicleKMtoBuy = VehicleKmPrice::All;
  float acceleration = 0.f;
  std::string vehicleName;  // shown in the garage and on the career panel

  // "IS_CAR_PURCHASED" followed by the ID in decimal ("-3" for a negative ID).
  static std::string OwnershipKey(int vehicleID);

  // Owned when the ownership key holds exactly 1.
  bool isBought(Engine& engine) const;
  // Stores 1 or 0 (not flushed: it reaches the device at the next flush point).
  void SetBought(Engine& engine, bool bought) const;
};

}  // namespace gh
