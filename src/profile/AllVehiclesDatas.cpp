/*
 * Ownership is kept in the secure store under a key built from vehicleID, so copies of an entry
 * with the same ID share it.
 */
#include "profile/AllVehiclesDatas.h"

#include "platform/prefs/SecureFilePrefs.h"
#include "profile/ProfileContext.h"

namespace gh {

std::string AllVehiclesDatas::OwnershipKey(int vehicleID) {
  return "IS_CAR_PURCHASED" + std::to_string(vehicleID);
}

bool AllVehiclesDatas::isBought(Engine& engine) const {
  // An absent key reads as 0, which means not owned.
  return ProfileContext::Of(engine).Secure().GetInt(OwnershipKey(vehicleID), 0) == 1;
}

void AllVehiclesDatas::SetBought(Engine& engine, bool bought) const {
  ProfileContext::Of(engine).Secure().SetInt(OwnershipKey(vehicleID), bought ? 1 : 0);
}

}  // namespace gh
