/*
 * Applies the wheel picks of the studio to the car's wheel component. A pick is checked against
 * the wheel catalogue where it has one, applied, noted in the studio's visit, stored as the last
 * selection and then saved by the component. Without a wheel component the picks do nothing.
 */
#include "customisation/StudioWheelPanel.h"

#include <algorithm>

#include "customisation/PaintPalette.h"
#include "customisation/Studio.h"
#include "customisation/StudioMarks.h"
#include "customisation/VehicleWheelManager.h"
#include "customisation/VehicleWheels.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"

namespace gh {

int StudioWheelPanel::SizeCount() const {
  const VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels || !wheels->vehicleWheels) return 0;
  return static_cast<int>(wheels->vehicleWheels->tires.size());
}

void StudioWheelPanel::Size(int index) {
  VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels) return;
  const int sizes = SizeCount();
  if (sizes <= 0) return;
  // An index outside the catalogue goes to the nearest end: with 5 sizes, 7 becomes 4 and -1
  // becomes 0. The check above keeps the upper bound from falling below 0.
  index = std::clamp(index, 0, sizes - 1);
  wheels->SetSize(index);
  s_.visit.TireSize_Test = index;
  Log::Debug("studio: tyre size picked, TireSize_IsU ", s_.visit.TireSize_IsU);
  s_.StoreInt("TireSize", index);
  s_.visit.TireSize_Last = index;
  s_.StoreInt("TireSize_Last", index);
  wheels->Save();
}

void StudioWheelPanel::CancelSize() {
  VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels) return;
  s_.visit.TireSize_IsU = false;
  // The stored key is tested, not the value, because 0 is a valid size and also what the mirror
  // holds when nothing was stored.
  const int size = s_.HasStored("TireSize_Last") ? s_.visit.TireSize_Last : wheels->Default_TireSize;
  wheels->SetSize(size);
  if (Slider* slider = s_.TireSize_Slider.Get()) slider->SetValue(static_cast<float>(size));
}

void StudioWheelPanel::TyreMaterial(int index) {
  VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels) return;
  // The check comes before any change, so a refused index leaves the wheels, the visit and the
  // stored keys untouched.
  if (!wheels->vehicleWheels || !wheels->vehicleWheels->TireMaterialAt(index)) {
    Log::Warning("studio: there is no tyre material ", index);
    return;
  }
  wheels->SetMaterial(index);
  s_.visit.Tire_Test = index;
  s_.OnChangeChoosed(s_.Choosens_Of_Tyers, index);
  s_.StoreInt("Tire", index);
  s_.visit.Tire_Last = index;
  s_.StoreInt("Tire_Last", index);
  wheels->Save();
}

void StudioWheelPanel::Rim(int index) {
  VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels) return;
  // Rims are listed per tyre size, so the same index can exist for one size and be missing for
  // another.
  const int size = wheels->defaultSettings.tireSizeIndex;
  if (!wheels->vehicleWheels || !wheels->vehicleWheels->DiskAt(size, index)) {
    Log::Warning("studio: tyre size ", size, " has no rim ", index);
    return;
  }
  wheels->SetDisk(index);
  s_.visit.Rim_Test = index;
  s_.visit.Rim_IsU = true;
  s_.OnChangeChoosed(s_.Choosens_Of_Rims, index);
  s_.visit.Rim_Last = index;
  s_.StoreInt("Rim_Last", index);
  wheels->Save();
}

void StudioWheelPanel::RimMaterial(int index) {
  VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels) return;
  // Materials belong to one rim of one size, so the index is looked up under the size and rim now
  // fitted.
  const VehicleWheelManager::Settings& w = wheels->defaultSettings;
  if (!wheels->vehicleWheels ||
      !wheels->vehicleWheels->DiskMaterialAt(w.tireSizeIndex, w.diskIndex, index)) {
    Log::Warning("studio: rim ", w.diskIndex, " has no material ", index);
    return;
  }
  wheels->SetDiskMaterial(index);
  s_.visit.RimMaterial_Test = index;
  s_.OnChangeChoosed2(s_.Choosens_Of_RimsMaterial, index);
  s_.visit.RimMaterial_Last = index;
  s_.StoreInt("RimMaterial_Last", index);
  wheels->Save();
}

void StudioWheelPanel::RimType(int index) {
  StudioMarks::Tint(s_.DiskMainBtns, index);
}

void StudioWheelPanel::RimColour(int index) {
  VehicleWheelManager* wheels = s_.Wheels();
  if (!wheels) return;
  // Has to precede the next call, which takes its tint from TheColor and not from the index.
  s_.GetColor(index);
  wheels->SetDiskColor(PaintPalette::ToFloat(s_.TheColor));
  s_.visit.RimColor_Test = index;
  s_.OnChangeChoosed(s_.Choosens_Of_RimsColor, index);
  s_.visit.RimColor_Last = index;
  s_.StoreInt("RimColor_Last", index);
  wheels->Save();
}

}  // namespace gh
