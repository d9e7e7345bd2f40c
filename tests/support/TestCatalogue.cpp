/*
 * Builds a vehicle list with one entry per ID, in the order given and with repeats kept; other
 * fields keep their defaults.
 */
#include "support/TestCatalogue.h"

#include <string>

namespace gh::test {

std::shared_ptr<AllVehicles> MakeCatalogue(const std::vector<int>& ids) {
  auto catalogue = std::make_shared<AllVehicles>();
  for (int id : ids) {
    AllVehiclesDatas d;
    d.vehicleID = id;
    d.vehicleName = "Car" + std::to_string(id);
    d.vehicleDirName = "Cars/" + d.vehicleName;
    catalogue->Data.push_back(d);
  }
  return catalogue;
}

}  // namespace gh::test
