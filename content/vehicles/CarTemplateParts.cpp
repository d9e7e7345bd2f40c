/*
 * Binds each listed field name to its member pointer in the type registry, so code that looks a
 * field up by text reaches the matching member.
 */
#include "content/vehicles/CarTemplateParts.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace gh {

void CarTemplateParts::Reflect(TypeBuilder<CarTemplateParts>& t) {
  // WheelModels, GearText, Helmets, EngineSounds, BlobShadow, the two starting paint colours and
  // handling are not in this chain, so this registration gives them no name; C++ code reaches them
  // as plain members. The compiler does not compare a string with its member, so a renamed member
  // keeps its old text until the string is changed too.
  t.Field("CarColor1", &CarTemplateParts::CarColor1)
      .Field("CarColor1_Index", &CarTemplateParts::CarColor1_Index)
      .Field("CarColor2", &CarTemplateParts::CarColor2)
      .Field("CarColor2_Index", &CarTemplateParts::CarColor2_Index)
      .Field("WindowGlass", &CarTemplateParts::WindowGlass)
      .Field("Windows_Index", &CarTemplateParts::Windows_Index)
      .Field("LightGlass", &CarTemplateParts::LightGlass)
      .Field("Light_Index", &CarTemplateParts::Light_Index)
      .Field("OwnSpoiler", &CarTemplateParts::OwnSpoiler)
      .Field("Spoilers", &CarTemplateParts::Spoilers)
      .Field("Scoops", &CarTemplateParts::Scoops)
      .Field("FrontWheelColliders", &CarTemplateParts::FrontWheelColliders)
      .Field("RearWheelColliders", &CarTemplateParts::RearWheelColliders)
      .Field("Default_Front_Offset", &CarTemplateParts::Default_Front_Offset)
      .Field("Default_Rear_Offset", &CarTemplateParts::Default_Rear_Offset)
      .Field("MainTexture_Name", &CarTemplateParts::MainTexture_Name)
      .Field("MainTexture_Name2", &CarTemplateParts::MainTexture_Name2)
      .Field("SpoilerAnimator", &CarTemplateParts::SpoilerAnimator)
      .Field("Spoiler_AnimationName", &CarTemplateParts::Spoiler_AnimationName)
      .Field("Steering_Helper", &CarTemplateParts::Steering_Helper)
      .Field("Driver", &CarTemplateParts::Driver)
      .Field("category", &CarTemplateParts::category);
}

}  // namespace gh
