/*
 * Builds the vehicle list from its asset, keeps it in the ProfileContext and answers lookups over
 * it. ParseEntry checks one JSON record with ReadNumber and ReadEnum, FromJson gathers the records
 * that pass, and Instance does this on first use and then returns the cached object. The selection
 * is kept apart from the list, as an ID in the secure store, so SelectedPosition has to match the
 * two.
 */
#include "profile/AllVehicles.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "profile/AllVehiclesFields.h"
#include "profile/ProfileContext.h"

namespace gh {

namespace {

using nlohmann::json;

// False means the field is present but unusable; a missing field counts as success. In both cases
// `out` keeps its value.
template <typename T>
bool ReadNumber(const json& entry, const char* field, T& out) {
  const auto it = entry.find(field);
  if (it == entry.end()) return true;  // optional catalogue figures keep their defaults
  if (!it->is_number()) return false;
  if constexpr (std::is_integral_v<T>) {
    // A fraction such as 3.5 is refused, not cut to 3.
    if (!it->is_number_integer()) return false;
    // Reading into 64 bits first lets a value such as 3000000000 be caught by the range check
    // before the cast to T.
    const auto v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<T>(v);
  } else {
    out = it->get<T>();
  }
  return true;
}

// Takes either a name, through `parse`, or an index. `count` guards the cast: with 9, the indexes
// 0 to 8 pass and 9 is refused.
template <typename E>
bool ReadEnum(const json& entry, const char* field, E& out,
              std::optional<E> (*parse)(std::string_view), int count) {
  const auto it = entry.find(field);
  if (it == entry.end()) return true;
  if (it->is_string()) {
    const auto parsed = parse(it->get<std::string>());
    if (!parsed) return false;
    out = *parsed;
    return true;
  }
  if (!it->is_number_integer()) return false;
  const auto v = it->get<std::int64_t>();
  if (v < 0 || v >= count) return false;
  out = static_cast<E>(v);
  return true;
}

std::optional<AllVehiclesDatas> ParseEntry(const json& entry) {
  if (!entry.is_object()) return std::nullopt;
  AllVehiclesDatas d;
  const auto dir = entry.find("vehicleDirName");
  const auto name = entry.find("vehicleName");
  const auto id = entry.find("vehicleID");
  if (dir == entry.end() || !dir->is_string() || dir->get<std::string>().empty())
    return std::nullopt;
  if (name == entry.end() || !name->is_string()) return std::nullopt;
  // ReadNumber accepts a missing field, so without this test an entry lacking an ID would silently
  // become ID 0.
  if (id == entry.end()) return std::nullopt;
  d.vehicleDirName = dir->get<std::string>();
  d.vehicleName = name->get<std::string>();
  // The chain stops at the first bad field, and the half-filled entry is then thrown away as a
  // whole.
  const bool ok = ReadNumber(entry, "vehicleID", d.vehicleID) &&
                  ReadNumber(entry, "vehiclePrice", d.vehiclePrice) &&
                  ReadNumber(entry, "km", d.km) &&
                  ReadNumber(entry, "acceleration", d.acceleration) &&
                  ReadEnum(entry, "vehicleCategory", d.vehicleCategory, &ParseCategory, 9) &&
                  ReadEnum(entry, "vehicleKMtoBuy", d.vehicleKMtoBuy, &ParseKmPrice, 5);
  if (!ok) return std::nullopt;
  return d;
}

}  // namespace

std::shared_ptr<AllVehicles> AllVehicles::FromJson(const json& json) {
  auto catalogue = std::make_shared<AllVehicles>();
  // A document that is not an object also yields end(), so the next test covers it together with a
  // missing key and a value that is not an array.
  const auto data = json.is_object() ? json.find("Data") : json.end();
  if (data == json.end() || !data->is_array()) {
    Log::Error("vehicle catalogue: no \"Data\" list");
    return catalogue;
  }
  for (std::size_t i = 0; i < data->size(); ++i) {
    if (auto entry = ParseEntry((*data)[i])) {
      catalogue->Data.push_back(std::move(*entry));
    } else {
      Log::Error("vehicle catalogue: entry ", i, " is malformed and was dropped");
    }
  }
  // Runs after bad entries are gone, because each drop moves the later ones up: IDs 0, 1, 2
  // without the middle entry leave ID 2 at position 1. Such entries are reported but kept.
  for (int i = 0; i < catalogue->Count(); ++i) {
    if (catalogue->Data[static_cast<std::size_t>(i)].vehicleID != i) {
      Log::Error("vehicle catalogue: the entry at position ", i, " has ID ",
                 catalogue->Data[static_cast<std::size_t>(i)].vehicleID,
                 " (IDs must equal positions)");
    }
  }
  return catalogue;
}

const AllVehicles& AllVehicles::Instance(Engine& engine) {
  ProfileContext& context = ProfileContext::Of(engine);
  // Called only for its effect of opening the store, and placed before the cache check so that a
  // cached catalogue does not skip it.
  context.Secure();
  if (const auto& cached = context.Catalogue()) return *cached;
  AllVehiclesFields::Register();

  std::shared_ptr<AllVehicles> catalogue;
  const std::shared_ptr<Asset> asset = engine.GetResources().LoadAsset(kResourcePath);
  // A ready-made catalogue asset is shared as it is and does not pass through FromJson's checks.
  if (auto direct = std::dynamic_pointer_cast<AllVehicles>(asset)) {
    catalogue = std::move(direct);
  } else if (auto json = std::dynamic_pointer_cast<JsonAsset>(asset)) {
    catalogue = FromJson(json->Data());
  }
  if (!catalogue) {
    Log::Error("vehicle catalogue: \"", kResourcePath, "\" is missing; no car can be shown");
    catalogue = std::make_shared<AllVehicles>();
  }
  if (catalogue->Data.empty()) Log::Error("vehicle catalogue: it holds no car");
  context.SetCatalogue(catalogue);
  return *catalogue;
}

int AllVehicles::Choosen(Engine& engine) {
  return ProfileContext::Of(engine).Secure().GetInt(kSelectedKey, 0);
}

void AllVehicles::SetChoosen(Engine& engine, int vehicleID) {
  // The ID is stored without checking it against the catalogue; SelectedPosition gives none if it
  // matches no entry.
  ProfileContext::Of(engine).Secure().SetInt(kSelectedKey, vehicleID);
}

std::optional<int> AllVehicles::SelectedPosition(Engine& engine) {
  const AllVehicles& catalogue = Instance(engine);
  return catalogue.PositionOfID(Choosen(engine));
}

// Searches by ID because IDs may differ from positions; with duplicate IDs the lowest position
// wins.
std::optional<int> AllVehicles::PositionOfID(int id) const {
  for (int i = 0; i < Count(); ++i)
    if (Data[static_cast<std::size_t>(i)].vehicleID == id) return i;
  return std::nullopt;
}

const AllVehiclesDatas* AllVehicles::GetVehicleByID(int id) const {
  if (Data.empty()) return nullptr;
  for (const AllVehiclesDatas& d : Data)
    if (d.vehicleID == id) return &d;
  // An unknown ID looks like a hit on the first car; use PositionOfID where the difference
  // matters. The pointer refers into Data, so changing that vector can invalidate it.
  return &Data.front();
}

const AllVehiclesDatas* AllVehicles::GetVehicleByName(std::string_view name) const {
  if (Data.empty()) return nullptr;
  for (const AllVehiclesDatas& d : Data)
    if (d.vehicleName == name) return &d;
  return &Data.front();
}

void AllVehicles::MarkAllOwned(Engine& engine) const {
  // Ownership goes to the store and not into the entries, which is why this can be const.
  for (const AllVehiclesDatas& d : Data) d.SetBought(engine, true);
}

}  // namespace gh
