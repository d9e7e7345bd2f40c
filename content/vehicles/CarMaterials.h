// The materials of one car model, shared by every spawn of it: two paint zones, trim,
// chrome, window and lamp glass, lamps, tyres, rims, the cabin inside, the driver and the
// blob shadow. A spawn that repaints itself takes its own instance of the zone it changes.
#pragma once

#include <memory>

#include "content/vehicles/CarSpec.h"
#include "platform/render/Material.h"

namespace gh {

struct CarMaterials {
  std::shared_ptr<Material> paint1, paint2, spoilerPaint, scoopPaint;
  std::shared_ptr<Material> trim, carbon, chrome;
  std::shared_ptr<Material> windowGlass, lightHousing, lightGlass, headLamp, tailLamp;
  std::shared_ptr<Material> tyre, rim;
  std::shared_ptr<Material> suit, helmet, visor;
  std::shared_ptr<Material> shadow;

  static CarMaterials For(const std::string& carName, const CarPaintSpec& paint);
};

}  // namespace gh
