// What a car template provides, on the root of every spawned car: the renderers and
// material numbers of its paint zones and glass, its spoilers and scoops, wheel colliders
// and track offsets, own vinyls, spoiler animator, gear label, driver and the data it was
// built from. Field names are those of the car appearance component that reads them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/vehicles/CarSpec.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class MeshRenderer;
class Text;

class CarTemplateParts : public Component {
  GH_COMPONENT(CarTemplateParts)

 public:
  // --- paint zones and glass
  Ref<MeshRenderer> CarColor1;
  int CarColor1_Index = 0;
  Ref<MeshRenderer> CarColor2;
  int CarColor2_Index = 0;
  Ref<MeshRenderer> WindowGlass;
  int Windows_Index = 0;
  Ref<MeshRenderer> LightGlass;
  int Light_Index = 0;
  // --- body kit: the car's own spoiler, add-on spoilers 0..2 and scoops 0..2
  Ref<Object> OwnSpoiler;
  std::vector<Ref<Object>> Spoilers;
  std::vector<Ref<Object>> Scoops;
  // --- wheels: left first, then right; each stands at +/- its default offset
  std::vector<Ref<Object>> FrontWheelColliders;
  std::vector<Ref<Object>> RearWheelColliders;
  std::vector<Ref<Object>> WheelModels;  // front left, front right, rear left, rear right
  float Default_Front_Offset = 0.f;
  float Default_Rear_Offset = 0.f;
  // --- own vinyls under "Cars_Picture/" (empty: none) and the active spoiler
  std::string MainTexture_Name;
  std::string MainTexture_Name2;
  Ref<Object> SpoilerAnimator;  // with an animator and a sound source; empty when fixed
  std::string Spoiler_AnimationName;
  // --- cabin
  Ref<Text> GearText;
  float Steering_Helper = 0.f;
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
