// The wheel catalogue "Vehicle_Wheels": the tyre sizes (each with its tyre model and the
// rims that fit it, each rim with its materials) and the tyre materials shared by all
// sizes, as resource paths. Loaded once per engine and kept for the rest of the run.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Resources.h"

namespace gh {

class Engine;

class VehicleWheels : public Asset {
 public:
  static constexpr const char* kResourcePath = "Vehicle_Wheels";

  struct Disks {
    std::string path;                          // rim model
    std::vector<std::string> materialsPathes;  // rim materials, by diskMaterialIndex
  };
  struct Tire {
    std::string path;          // tyre model
    std::vector<Disks> disks;  // rims of this size, by diskIndex
  };

  std::vector<Tire> tires;                  // by tireSizeIndex
  std::vector<std::string> tiresMaterials;  // by tireMaterialIndex

  // The engine's catalogue: the resource "Vehicle_Wheels" (a catalogue asset, or a JSON
  // data file of the same shape), loaded on the first call and kept in the engine's
  // WheelCatalogueCache. Never null: without a usable resource it is an empty catalogue
  // (logged once).
  static std::shared_ptr<const VehicleWheels> Instance(Engine& engine);

  // Parses {"tires": [{"path", "disks": [{"path", "materialsPathes": [...]}]}],
  // "tiresMaterials": [...]}; null with one error line when the shape is wrong.
  static std::shared_ptr<VehicleWheels> FromJson(const nlohmann::json& json);

  // --- guarded lookups (null when an index is outside the lists)
  const Tire* TireAt(int tireSizeIndex) const;
  const Disks* DiskAt(int tireSizeIndex, int diskIndex) const;
  const std::string* TireMaterialAt(int index) const;
  const std::string* DiskMaterialAt(int tireSizeIndex, int diskIndex, int index) const;
};

// Where the engine keeps the loaded wheel catalogue: an engine service, registered at
// start and filled by the first VehicleWheels::Instance.
struct WheelCatalogueCache {
  std::shared_ptr<const VehicleWheels> catalogue;
};

}  // namespace gh
