// The vehicle catalogue: every car the player can drive, in display order, loaded once
// per process from the resource "All Vehicles"; plus the selected car (by ID) in
// SecureFilePrefs. Position 0 holds the car a fresh profile selects (ID 0).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Resources.h"
#include "profile/AllVehiclesDatas.h"

namespace gh {

class Engine;

class AllVehicles : public Asset {
 public:
  static constexpr std::string_view kResourcePath = "All Vehicles";
  static constexpr std::string_view kSelectedKey = "Selected_Car";

  std::vector<AllVehiclesDatas> Data;

  // --- the process's catalogue
  // Loads "All Vehicles" on the first call (a catalogue asset, or JSON parsed by
  // FromJson); later calls give the same one. Every call opens SecureFilePrefs. A missing
  // or unreadable asset logs an error once and gives an empty catalogue.
  static const AllVehicles& Instance(Engine& engine);

  // --- the selection: the vehicleID under "Selected_Car" (0 when absent); not flushed
  static int Choosen(Engine& engine);
  static void SetChoosen(Engine& engine, int vehicleID);
  // The position whose entry has the selected ID, walking every position; none when the
  // stored selection matches no entry.
  static std::optional<int> SelectedPosition(Engine& engine);

  // --- lookups: the first entry with that ID (or exact, case-sensitive name), else the
  // entry at position 0. Null only for an empty catalogue.
  const AllVehiclesDatas* GetVehicleByID(int id) const;
  const AllVehiclesDatas* GetVehicleByName(std::string_view name) const;
  std::optional<int> PositionOfID(int id) const;
  int Count() const { return static_cast<int>(Data.size()); }
  bool IsPosition(int position) const { return position >= 0 && position < Count(); }

  // Every entry owned (the lobby does this on every start).
  void MarkAllOwned(Engine& engine) const;

  // --- the asset format: {"Data": [{"vehicleDirName", "vehicleID", "vehicleName", ...}]}.
  // Malformed entries are dropped with an error line; IDs that differ from their
  // positions are reported, since the career panel reads the selection by position.
  static std::shared_ptr<AllVehicles> FromJson(const nlohmann::json& json);
};

}  // namespace gh
