/*
 * Registers the component's reflected fields: those of CarTemplateFields first, then Driver and
 * category from the component itself.
 */
#include "content/vehicles/CarTemplateParts.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace gh {

void CarTemplateParts::Reflect(TypeBuilder<CarTemplateParts>& t) {
  CarTemplateFields::Reflect(t);
  t.Field("Driver", &CarTemplateParts::Driver).Field("category", &CarTemplateParts::category);
}

}  // namespace gh
