// The looks of the traffic: seven car bodies (hatchback, sedan, SUV, van, pickup, bus,
// lorry) modelled in code, each in eight paints, with glowing lamps for the night and a
// boxier stand-in for far views; and walkers in four outfits. Meshes and materials are
// shared by every car of a scene.
#pragma once

#include <vector>

#include "platform/traffic/TrafficSystem.h"

namespace gh {

class TrafficModels {
 public:
  static constexpr int kPaintCount = 8;
  static std::vector<TrafficBodyModel> Bodies(bool night);
  static std::vector<PedestrianModel> Walkers();
};

}  // namespace gh
