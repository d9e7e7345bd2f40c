// What a car template adds for its looks: the appearance record component, the wheel
// component and the interior view with its interior model, wired to the template's parts.
// The car template builder calls AttachAppearance once, after building its children.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/interiors/InteriorModel.h"
#include "customisation/CarEdits.h"
#include "customisation/VehicleWheelManager.h"
#include "platform/core/Ref.h"
#include "profile/VehicleCategory.h"

namespace gh {

class CarLookController;
class MeshRenderer;
class Object;
class Text;

// The template's parts, named as the CarEdits / VehicleWheelManager fields they fill.
struct AppearanceParts {
  // --- appearance record (CarEdits)
  CarEdits::Properties startRecord;  // stands wherever a stored key is missing
  float Steering_Helper = 0.f;
  Ref<Text> GearText;
  Ref<MeshRenderer> CarColor1;  // renderer and material slot of body zone 1
  int CarColor1_Index = 0;
  Ref<MeshRenderer> CarColor2;  // none for a car with one zone
  int CarColor2_Index = 0;
  Ref<MeshRenderer> WindowGlass;
  int Windows_Index = 0;
  Ref<MeshRenderer> LightGlass;
  int Light_Index = 0;
  Ref<Object> OwnSpoiler;
  // Add-on spoilers 0-2, each with its renderer on a first child (colour in materials
  // 2, 1 and 0); scoops 0-2: scoop 0 has two children each with a renderer on a first
  // child, scoops 1 and 2 a first child with a renderer (colour in material 0).
  std::vector<Ref<Object>> Spoilers;
  std::vector<Ref<Object>> Scoops;
  // The wheel-collider objects, left then right, standing at -/+ the default offsets.
  std::vector<Ref<Object>> FrontWheelColliders;
  std::vector<Ref<Object>> RearWheelColliders;
  float Default_Front_Offset = 0.f;
  float Default_Rear_Offset = 0.f;
  std::string MainTexture_Name;  // a number under "Cars_Picture/" ("0".."15"), or empty
  std::string MainTexture_Name2;
  Ref<Object> SpoilerAnimator;  // object with an Animator and an AudioSource, or none
  std::string Spoiler_AnimationName;

  // --- wheels (VehicleWheelManager). Spawned tyres are children of the first mesh
  // renderer's object under each collider's wheel model: a tyre model has its axle along
  // X, outer radius 0.5 and its rim face at +X, so a wheel of radius r wants a scale of
  // 2r and the left tyres a turn of 180 degrees about Y.
  bool wheelsEnabled = true;  // false: the car keeps its own wheel meshes
  VehicleWheelManager::Settings wheelSettings;
  glm::vec3 wheelsScale{0.68f};
  glm::vec3 wheelRotationsLeft{0.f, 180.f, 0.f};
  glm::vec3 wheelRotationsRight{0.f};
  int Default_TireMaterial = 0;
  int Default_TireSize = 0;
  int Default_Rim = 0;

  // --- interior view (CarLookController). The exterior should not hold the wheel
  // models: the wheel component keeps the template's own wheel meshes switched off.
  Ref<Object> exterior;
  std::vector<Ref<Object>> items;  // hidden with the exterior (driver figure, helmet...)
  // The interior: the template's own model, or one built for the category; with neither
  // the car has no interior view.
  Ref<Object> interior;
  std::optional<VehicleCategory> interiorCategory;
  InteriorFit interiorFit;
  bool enableInteriorOnStart = false;
};

struct AppearanceComponents {
  CarEdits* edits = nullptr;
  VehicleWheelManager* wheels = nullptr;
  CarLookController* look = nullptr;  // null without an interior
  // The built interior (empty when the template brought its own).
  InteriorLayout interior;
};

// The child of the car root the vehicle camera's first-person mode looks from.
inline constexpr const char* kDriverCameraName = "DriverCamera";

// Adds CarEdits, VehicleWheelManager and (with an interior category) the interior model,
// CarLookController and, unless the car has one, a "DriverCamera" at the driver's eye, to
// `carRoot`. Call inside the template build (its construction scope), after the vehicle
// controller, so the components start once the whole car exists.
AppearanceComponents AttachAppearance(Object& carRoot, const AppearanceParts& parts);

}  // namespace gh
