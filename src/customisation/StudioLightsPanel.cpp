/*
 * Applies a palette pick to the headlights or the tyre smoke: the colour is looked up, handed to
 * the vehicle controller, marked and stored, and the controller's values are saved last.
 */
#include "customisation/StudioLightsPanel.h"

#include "customisation/CarEdits.h"
#include "customisation/PaintPalette.h"
#include "customisation/Studio.h"
#include "platform/vehicle/VehicleTuningApi.h"

namespace gh {

void StudioLightsPanel::Headlight(int index) {
  // The car is only required to be present; the headlight pick is not written to its properties.
  if (!s_.Edits()) return;
  s_.GetColor(index);
  VehicleController* controller = s_.Controller();
  if (controller) VehicleTuningApi::SetHeadlightsColor(*controller, PaintPalette::ToFloat(s_.TheColor));
  s_.OnChangeChoosed(s_.Choosens_Of_LightColor, index);
  s_.visit.LightColor_Test = index;
  s_.StoreInt("LightColor", index);
  s_.visit.LightColor_Last = index;
  s_.StoreInt("LightColor_Last", index);
  if (controller) VehicleTuningApi::SaveStats(*controller);
}

void StudioLightsPanel::Smoke(int index) {
  CarEdits* edits = s_.Edits();
  if (!edits) return;
  s_.GetColor4(index);
  VehicleController* controller = s_.Controller();
  // Without a controller the pick is still marked, recorded and stored; only the tuning calls are
  // left out.
  if (controller) VehicleTuningApi::SetSmokeColor(*controller, 0, s_.TheColor4);
  s_.OnChangeChoosed(s_.Choosens_Of_SmokeColor, index);
  s_.visit.SmokeColor_Test = index;
  edits->properties.smokeColor = index;
  s_.StoreInt("Smoke_Color", index);
  s_.visit.SmokeColor_Last = index;
  s_.StoreInt("SmokeColor_Last", index);
  if (controller) VehicleTuningApi::SaveStats(*controller);
}

}  // namespace gh
