// The catalogue's process-wide values as the automation driver reads them
// (`get AllVehicles Choosen`): registered under the class name "AllVehicles".
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

// Never attached to an object: it only names the class-level reads.
class AllVehiclesFields final : public Component {
 public:
  static constexpr std::string_view kTypeName = "AllVehicles";
  std::string_view TypeName() const override { return kTypeName; }

  static void Reflect(TypeBuilder<AllVehiclesFields>& t);
  // Puts the reads in the type registry (idempotent).
  static void Register();
};

}  // namespace gh
