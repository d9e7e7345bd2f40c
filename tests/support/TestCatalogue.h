// A small vehicle catalogue for tests that need one without the game's content.
#pragma once

#include <memory>
#include <vector>

#include "profile/AllVehicles.h"

namespace gh::test {

// Entries with the given IDs, named "Car<ID>", templates under "Cars/Car<ID>".
std::shared_ptr<AllVehicles> MakeCatalogue(const std::vector<int>& ids);

}  // namespace gh::test
