/*
 * Registers two class-level reads, each asking AllVehicles at the time of the read, so the
 * selection is current and not a copy from registration.
 */
#include "profile/AllVehiclesFields.h"

#include "profile/AllVehicles.h"

namespace gh {

void AllVehiclesFields::Reflect(TypeBuilder<AllVehiclesFields>& t) {
  t.ClassValue("Choosen",
               [](Engine& engine) -> nlohmann::json { return AllVehicles::Choosen(engine); });
  t.ClassValue("Count", [](Engine& engine) -> nlohmann::json {
    return AllVehicles::Instance(engine).Count();
  });
}

void AllVehiclesFields::Register() {
  TypeRegistry::Global().Ensure<AllVehiclesFields>();
}

}  // namespace gh
