// What a car template provides, on the root of every spawned car: the renderers and
// material numbers of its paint zones and glass, its spoilers and scoops, wheel colliders
// and track offsets, own vinyls, spoiler animator, gear label, driver and the data it was
// built from.
#pragma once

#include <array>
#include <vector>

#include "content/vehicles/CarSpec.h"
#include "customisation/CarTemplateFields.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class CarTemplateParts : public Component, public CarTemplateFields {
  GH_COMPONENT(CarTemplateParts)

 public:
  // The parts the appearance reads (CarTemplateFields), then what the template keeps
  // besides: the wheel models, the cabin and the data the car was built from.
  std::vector<Ref<Object>> WheelModels;  // front left, front right, rear left, rear right
  // --- cabin
  Ref<Object> Driver;
  std::array<Ref<Object>, 3> Helmets;  // "StreetDriverSDHelmet_LOD0" .. "_LOD2"
  Ref<Object> EngineSounds;
  Ref<Object> BlobShadow;
  // --- the starting appearance record and the data the car was built from
  int carBody1Color = 0;
  int carBody2Color = 0;
  VehicleCategory category = VehicleCategory::Sedan;
  CarHandlingSpec handling;

  static void Reflect(TypeBuilder<CarTemplateParts>& t);
};

}  // namespace gh
