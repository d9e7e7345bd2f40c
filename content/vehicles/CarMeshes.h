// The procedural model of one car: every mesh its template places, built once from the
// car's data and shared by every spawn. Submesh numbers are the material numbers the
// renderers use (see CarTemplateBuilder for which material each one gets).
#pragma once

#include <array>
#include <memory>

#include "content/vehicles/CarBodyShape.h"
#include "content/vehicles/CarSpec.h"
#include "platform/render/Mesh.h"

namespace gh {

struct CarMeshes {
  // Material numbers of the multi-material renderers.
  static constexpr int kBodyPaint = 0, kBodyTrim = 1, kBodyChrome = 2;
  static constexpr int kCabinPaint = 0, kCabinGlass = 1;
  static constexpr int kLampHousing = 0, kLampGlass = 1;

  CarBodyShape shape;
  std::shared_ptr<Mesh> body;        // paint zone 1, trim, chrome
  std::shared_ptr<Mesh> bodyShadow;  // the body's shadow caster (a coarser shell)
  std::shared_ptr<Mesh> cabin;       // paint zone 2 (roof and pillars), window glass
  std::shared_ptr<Mesh> lampGlass;   // housings, glass
  std::shared_ptr<Mesh> headLamps, tailLamps;
  std::shared_ptr<Mesh> tyre, rim;
  std::shared_ptr<Mesh> ownSpoiler;
  // Add-on spoilers: 0 has three materials (trim, carbon, paint), 1 two (trim, paint),
  // 2 two (paint, trim). Scoops: 0 is a pair (one mesh per side), 1 and 2 one mesh each
  // with (paint, trim).
  std::array<std::shared_ptr<Mesh>, 3> spoilers;
  std::shared_ptr<Mesh> scoopLeft, scoopRight, scoopBonnet, scoopRoof;
  std::shared_ptr<Mesh> driverBody;
  std::array<std::shared_ptr<Mesh>, 3> helmets;  // levels of detail 0..2
  std::shared_ptr<Mesh> visor;
  std::shared_ptr<Mesh> shadow;

  // Where the parts sit (car space).
  glm::vec3 driverSeat{0.f};     // hip point of the driver
  glm::vec3 bonnetScoopAt{0.f};  // centre of the bonnet
  glm::vec3 roofScoopAt{0.f};
  glm::vec3 spoilerAt{0.f};      // the add-on spoilers' mounting point
  glm::vec3 gearDisplayAt{0.f};  // the gear label, on the interior's dashboard

  static CarMeshes For(VehicleCategory category, const CarBodySpec& body,
                       const CarFeatures& features);
};

}  // namespace gh
