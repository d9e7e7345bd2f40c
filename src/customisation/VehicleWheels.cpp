/*
 * Turns wheel data into a catalogue held in the engine's WheelCatalogueCache and answers index
 * lookups on it. Instance returns the held catalogue, or fills the cache from a ready-made asset
 * or through FromJson, whose Read helpers check the shape as they copy. The lookups hand out
 * pointers into the catalogue's own vectors, so a caller must keep the catalogue alive while using
 * them.
 */
#include "customisation/VehicleWheels.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gh {

namespace {

// Keeps the engine's catalogue for the rest of the run (the resource cache alone would
// drop it on the next release of unused assets).
template <typename T>
const T* At(const std::vector<T>& list, int index) {
  // For a list of three, indices 0 to 2 give a pointer, while -1 and 3 give null.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

bool ReadStrings(const nlohmann::json& json, std::vector<std::string>& out) {
  if (!json.is_array()) return false;
  for (const auto& item : json) {
    if (!item.is_string()) return false;
    out.push_back(item.get<std::string>());
  }
  return true;
}

bool ReadDisk(const nlohmann::json& json, VehicleWheels::Disks& out) {
  // The contains test must come first: on a const json object, operator[] with a missing key is
  // undefined behaviour.
  if (!json.is_object() || !json.contains("path") || !json["path"].is_string()) return false;
  out.path = json["path"].get<std::string>();
  // Materials are optional: a rim without the key keeps an empty list, but a key holding anything
  // other than an array of strings fails the rim.
  return !json.contains("materialsPathes") ||
         ReadStrings(json["materialsPathes"], out.materialsPathes);
}

bool ReadTire(const nlohmann::json& json, VehicleWheels::Tire& out) {
  if (!json.is_object() || !json.contains("path") || !json["path"].is_string()) return false;
  out.path = json["path"].get<std::string>();
  if (!json.contains("disks")) return true;
  if (!json["disks"].is_array()) return false;
  for (const auto& disk : json["disks"]) {
    if (!ReadDisk(disk, out.disks.emplace_back())) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<VehicleWheels> VehicleWheels::FromJson(const nlohmann::json& json) {
  auto wheels = std::make_shared<VehicleWheels>();
  bool ok = json.is_object() && json.contains("tires") && json["tires"].is_array();
  if (ok) {
    for (const auto& tire : json["tires"]) {
      // The entry is added before it is read, so a bad tyre leaves a half-filled one behind; the
      // null return below drops the whole catalogue with it.
      if (!(ok = ReadTire(tire, wheels->tires.emplace_back()))) break;
    }
  }
  if (ok && json.contains("tiresMaterials"))
    ok = ReadStrings(json["tiresMaterials"], wheels->tiresMaterials);
  if (!ok) {
    Log::Error("wheel catalogue: the data is not a list of tyres with rims and materials");
    return nullptr;
  }
  return wheels;
}

std::shared_ptr<const VehicleWheels> VehicleWheels::Instance(Engine& engine) {
  auto& holder = engine.Require<WheelCatalogueCache>();
  if (holder.catalogue) return holder.catalogue;
  std::shared_ptr<Asset> asset = engine.GetResources().LoadAsset(kResourcePath);
  if (auto catalogue = std::dynamic_pointer_cast<const VehicleWheels>(asset)) {
    holder.catalogue = std::move(catalogue);
  } else if (auto data = std::dynamic_pointer_cast<const JsonAsset>(asset)) {
    holder.catalogue = FromJson(data->Data());
  } else if (asset) {
    Log::Error("wheel catalogue: '", kResourcePath, "' is not a wheel catalogue");
  }
  // The empty catalogue is cached as well, so a failed load is not tried again and later calls
  // return at the first test.
  if (!holder.catalogue) holder.catalogue = std::make_shared<VehicleWheels>();
  return holder.catalogue;
}

const VehicleWheels::Tire* VehicleWheels::TireAt(int tireSizeIndex) const {
  return At(tires, tireSizeIndex);
}

const VehicleWheels::Disks* VehicleWheels::DiskAt(int tireSizeIndex, int diskIndex) const {
  const Tire* tire = TireAt(tireSizeIndex);
  return tire ? At(tire->disks, diskIndex) : nullptr;
}

const std::string* VehicleWheels::TireMaterialAt(int index) const {
  return At(tiresMaterials, index);
}

const std::string* VehicleWheels::DiskMaterialAt(int tireSizeIndex, int diskIndex,
                                                 int index) const {
  const Disks* disk = DiskAt(tireSizeIndex, diskIndex);
  return disk ? At(disk->materialsPathes, index) : nullptr;
}

}  // namespace gh
