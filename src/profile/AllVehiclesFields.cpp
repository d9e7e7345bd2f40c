/*
 * Publishes two catalogue values as getters that ignore their instance pointer and reach the
 * engine through ProfileContext::Current, giving JSON null while there is no context.
 */
#include "profile/AllVehiclesFields.h"

#include "profile/AllVehicles.h"
#include "profile/ProfileContext.h"

namespace gh {

void AllVehiclesFields::Reflect(TypeBuilder<AllVehiclesFields>& t) {
  t.Getter("Choosen", [](const AllVehiclesFields*) -> nlohmann::json {
    ProfileContext* context = ProfileContext::Current();
    if (!context) return nullptr;
    return AllVehicles::Choosen(context->GetEngine());
  });
  t.Getter("Count", [](const AllVehiclesFields*) -> nlohmann::json {
    ProfileContext* context = ProfileContext::Current();
    if (!context) return nullptr;
    // Reading the count loads the catalogue if nothing has loaded it yet.
    return AllVehicles::Instance(context->GetEngine()).Count();
  });
}

void AllVehiclesFields::Register() {
  TypeRegistry::Global().Ensure<AllVehiclesFields>();
}

}  // namespace gh
