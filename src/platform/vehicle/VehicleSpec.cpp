/*
 * Builds the default ground table, whose order matters because grounds are picked by surface
 * index: asphalt is 0, snow 3.
 */
#include "platform/vehicle/VehicleSpec.h"

namespace gh {

std::vector<GroundType> DefaultGroundTypes() {
  return {
      {.name = "Asphalt", .grip = 1.f, .smokeColor = {0.92f, 0.92f, 0.92f, 0.8f}, .smokeRate = 1.f},
      {.name = "Grass", .grip = 0.7f, .smokeColor = {0.45f, 0.55f, 0.3f, 0.6f}, .smokeRate = 0.6f},
      {.name = "Sand", .grip = 0.6f, .smokeColor = {0.78f, 0.68f, 0.48f, 0.8f}, .smokeRate = 1.4f},
      {.name = "Snow", .grip = 0.35f, .smokeColor = {1.f, 1.f, 1.f, 0.7f}, .smokeRate = 0.8f},
  };
}

}  // namespace gh
