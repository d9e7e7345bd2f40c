// Registers the wheel catalogue "Vehicle_Wheels" and every model and material it names:
// four tyre sizes, eleven rim designs per size, six tyre and five rim materials.
#pragma once

#include <memory>

namespace gh {

class Resources;
class VehicleWheels;

class WheelAssets {
 public:
  static void Register(Resources& resources);
  // The catalogue as registered (paths only; nothing is loaded).
  static std::shared_ptr<VehicleWheels> MakeCatalogue();

  static std::string TirePath(int size);
  static std::string RimPath(int design, int size);
};

}  // namespace gh
