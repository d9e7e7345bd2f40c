// What a car template adds for its looks: the appearance record component, the wheel
// component and the interior view with its interior model, wired to the template's parts.
// The car template builder calls AttachAppearance once, after building its children.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "content/interiors/InteriorModel.h"
#include "customisation/CarEdits.h"
#include "customisation/CarTemplateFields.h"
#include "customisation/VehicleWheelManager.h"
#include "platform/core/Ref.h"
#include "profile/VehicleCategory.h"

namespace gh {

class CarLookController;
class Object;

// The template's parts: the CarEdits template fields, the starting record, and the
// VehicleWheelManager and CarLookController settings, named as the fields they fill.
struct AppearanceParts : CarTemplateFields {
  CarEdits::Properties startRecord;  // stands wherever a stored key is missing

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
