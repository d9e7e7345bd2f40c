// The side view of a car body per category: the outline of the painted lower body (with
// its wheel arches) and of the glasshouse, plus the heights and places the other parts
// are fitted to. Car space: +Z forward, +Y up, ground at y = 0, centred on z = 0.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "content/vehicles/CarSpec.h"

namespace gh {

struct CarBodyShape {
  std::vector<glm::vec2> body;      // (z, y) outline of the lower body, arches cut out
  std::vector<glm::vec2> glass;     // (z, y) outline of the glasshouse above the belt
  float frontZ = 0.f, rearZ = 0.f;  // bumper faces
  float frontAxleZ = 0.f, rearAxleZ = 0.f;
  float archRadius = 0.f;
  float noseY = 0.f;  // top of the front face
  float cowlZ = 0.f;  // windscreen base
  float beltY = 0.f;  // where the glass starts
  float roofFrontZ = 0.f, roofRearZ = 0.f, roofY = 0.f;
  float rearGlassZ = 0.f;  // rear window base
  float deckY = 0.f;       // top of the boot lid / engine cover
  float tailY = 0.f;       // top of the rear face
  float glassWidth = 0.f;  // the glasshouse is narrower than the body

  static CarBodyShape For(VehicleCategory category, const CarBodySpec& body);
};

}  // namespace gh
