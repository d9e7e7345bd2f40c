/*
 * Turns a description of a car's looks into live components on its root object. The edits and
 * wheel settings are always attached; the look controller and the driver's camera depend on
 * whether an interior is supplied or can be built. The returned struct gives the caller pointers
 * to what was added.
 */
#include "content/interiors/AttachAppearance.h"

#include "customisation/CarLookController.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"

namespace gh {

namespace {

void FillEdits(CarEdits& e, const AppearanceParts& p) {
  e.properties = p.startRecord;
  // Assigning through the base copies the whole CarTemplateFields part at once, so a field added
  // to that type needs no change here.
  static_cast<CarTemplateFields&>(e) = p;
}

void FillWheels(VehicleWheelManager& w, const AppearanceParts& p) {
  w.defaultSettings = p.wheelSettings;
  w.wheelsScale = p.wheelsScale;
  w.wheelRotationsLeft = p.wheelRotationsLeft;
  w.wheelRotationsRight = p.wheelRotationsRight;
  w.Default_TireMaterial = p.Default_TireMaterial;
  w.Default_TireSize = p.Default_TireSize;
  w.Default_Rim = p.Default_Rim;
  w.SetEnabled(p.wheelsEnabled);
}

// Empty references and objects without a WheelCollider are skipped, so the result can be shorter
// than the list.
std::vector<WheelCollider*> FrontWheels(const AppearanceParts& p) {
  std::vector<WheelCollider*> out;
  for (const Ref<Object>& o : p.FrontWheelColliders)
    if (Object* obj = o.Get())
      if (auto* w = obj->GetComponent<WheelCollider>()) out.push_back(w);
  return out;
}

}  // namespace

AppearanceComponents AttachAppearance(Object& carRoot, const AppearanceParts& parts) {
  AppearanceComponents out;
  out.edits = &carRoot.AddComponent<CarEdits>();
  FillEdits(*out.edits, parts);
  out.wheels = &carRoot.AddComponent<VehicleWheelManager>();
  FillWheels(*out.wheels, parts);
  Ref<Object> interior = parts.interior;
  // A supplied interior takes precedence; one is built only when there is none and a category is
  // set.
  if (!interior && parts.interiorCategory) {
    const std::vector<WheelCollider*> steered = FrontWheels(parts);
    out.interior =
        InteriorModel::Build(carRoot, *parts.interiorCategory, parts.interiorFit, steered);
    interior = out.interior.root;
  }
  // With neither an interior nor a category, no look controller is added.
  if (interior) {
    out.look = &carRoot.AddComponent<CarLookController>();
    out.look->exterior = parts.exterior;
    out.look->interior = interior;
    out.look->items = parts.items;
    out.look->enableInteriorOnStart = parts.enableInteriorOnStart;
  }
  // The first-person camera looks from the driver's seat of the built interior.
  if (out.interior.root && !carRoot.GetTransform().Find(kDriverCameraName)) {
    // Made only for an interior built here, and only if the car has no camera object of that name
    // yet, so an existing one keeps its place.
    Object& eye = carRoot.GetScene().CreateObject(kDriverCameraName, &carRoot);
    eye.GetTransform().SetLocalPosition(out.interior.driverEye);
  }
  return out;
}

}  // namespace gh
