// The parts a car template hands to its appearance: the renderers and material numbers
// of the two body zones and the glass, the body kit, the wheel colliders and their track
// offsets, own vinyls, the spoiler animator, the gear label and the steering-helper
// default. One list, carried by the appearance component (CarEdits), by the template's
// own record of what it built and by the parts passed between the two.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class MeshRenderer;
class Object;
class Text;

struct CarTemplateFields {
  Ref<Text> GearText;
  float Steering_Helper = 0.f;  // strength given when none is stored for the car
  // --- paint zones and glass: each a renderer and the number of its material
  Ref<MeshRenderer> CarColor1;
  int CarColor1_Index = 0;
  Ref<MeshRenderer> CarColor2;  // empty for a car with one body zone
  int CarColor2_Index = 0;
  Ref<MeshRenderer> WindowGlass;
  int Windows_Index = 0;
  Ref<MeshRenderer> LightGlass;
  int Light_Index = 0;
  // --- body kit. Add-on spoilers 0-2, each with its renderer on a first child (colour in
  // materials 2, 1 and 0); scoops 0-2: scoop 0 has two children each with a renderer on a
  // first child, scoops 1 and 2 a first child with a renderer (colour in material 0).
  Ref<Object> OwnSpoiler;
  std::vector<Ref<Object>> Spoilers;  // empty for a car without add-on spoilers
  std::vector<Ref<Object>> Scoops;    // empty for a car without scoops
  // --- wheels: left first, then right, standing at -/+ the default offsets
  std::vector<Ref<Object>> FrontWheelColliders;
  std::vector<Ref<Object>> RearWheelColliders;
  float Default_Front_Offset = 0.f;  // half track of the front colliders at offset 0
  float Default_Rear_Offset = 0.f;
  // --- own vinyls under "Cars_Picture/" (empty: none) and the active spoiler
  std::string MainTexture_Name;
  std::string MainTexture_Name2;
  Ref<Object> SpoilerAnimator;  // with an animator and a sound source; empty when fixed
  std::string Spoiler_AnimationName;

  // Exposes every field under its own name on a component class that carries them.
  template <typename T>
  static void Reflect(TypeBuilder<T>& t);
};

namespace detail {
// A field of the list as a member of the component class that inherits it.
template <typename T, typename V>
V T::*TemplateFieldOf(V CarTemplateFields::*member) {
  return member;
}
}  // namespace detail

template <typename T>
void CarTemplateFields::Reflect(TypeBuilder<T>& t) {
  using F = CarTemplateFields;
  using detail::TemplateFieldOf;
  t.Field("GearText", TemplateFieldOf<T>(&F::GearText))
      .Field("Steering_Helper", TemplateFieldOf<T>(&F::Steering_Helper))
      .Field("CarColor1", TemplateFieldOf<T>(&F::CarColor1))
      .Field("CarColor1_Index", TemplateFieldOf<T>(&F::CarColor1_Index))
      .Field("CarColor2", TemplateFieldOf<T>(&F::CarColor2))
      .Field("CarColor2_Index", TemplateFieldOf<T>(&F::CarColor2_Index))
      .Field("WindowGlass", TemplateFieldOf<T>(&F::WindowGlass))
      .Field("Windows_Index", TemplateFieldOf<T>(&F::Windows_Index))
      .Field("LightGlass", TemplateFieldOf<T>(&F::LightGlass))
      .Field("Light_Index", TemplateFieldOf<T>(&F::Light_Index))
      .Field("OwnSpoiler", TemplateFieldOf<T>(&F::OwnSpoiler))
      .Field("Spoilers", TemplateFieldOf<T>(&F::Spoilers))
      .Field("Scoops", TemplateFieldOf<T>(&F::Scoops))
      .Field("FrontWheelColliders", TemplateFieldOf<T>(&F::FrontWheelColliders))
      .Field("RearWheelColliders", TemplateFieldOf<T>(&F::RearWheelColliders))
      .Field("Default_Front_Offset", TemplateFieldOf<T>(&F::Default_Front_Offset))
      .Field("Default_Rear_Offset", TemplateFieldOf<T>(&F::Default_Rear_Offset))
      .Field("MainTexture_Name", TemplateFieldOf<T>(&F::MainTexture_Name))
      .Field("MainTexture_Name2", TemplateFieldOf<T>(&F::MainTexture_Name2))
      .Field("SpoilerAnimator", TemplateFieldOf<T>(&F::SpoilerAnimator))
      .Field("Spoiler_AnimationName", TemplateFieldOf<T>(&F::Spoiler_AnimationName));
}

}  // namespace gh
