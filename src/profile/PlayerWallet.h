// The player's coin balance and distance records: process-wide values shared by every
// scene, kept in SecureFilePrefs. LobbyManager carries them as its class-level values
// (LobbyManager::MainMoney, LobbyManager::SaveMoeny(engine)).
#pragma once

#include <string_view>

#include "platform/prefs/ObscuredInt.h"

namespace gh {

class Engine;

class PlayerWallet {
 public:
  static constexpr int kStartingMoney = 3500;
  static constexpr std::string_view kMoneyKey = "MainMoney";
  static constexpr std::string_view kTotalKey = "TotalDistance";
  static constexpr std::string_view kClassicKey = "ClasicDistance";
  static constexpr std::string_view kMountainKey = "MountainDistance";
  static constexpr std::string_view kNightCityKey = "NyNighyDistance";

  // --- the values (kilometres for the records)
  static ObscuredInt MainMoney;
  static ObscuredInt TotalDistance;
  static ObscuredInt ClasicDistance;    // "Day_Classic"
  static ObscuredInt MountainDistance;  // "Day_Greenlands"
  static ObscuredInt NyNighyDistance;   // "night_moderncity"

  // MainMoney from the store; an absent key keeps the value in memory (3500 on a fresh
  // profile).
  static void LoadMoney(Engine& engine);
  // Stores MainMoney and flushes SecureFilePrefs, carrying every write made before it.
  static void SaveMoeny(Engine& engine);
  // The four records from the store, 0 when absent.
  static void LoadDistances(Engine& engine);
  // Stores the four records without flushing: they reach the device at the next flush.
  static void SaveDistances(Engine& engine);

  // --- balance changes in the usual order: new balance, assign, SaveMoeny. Callers
  // refresh their coin displays afterwards.
  // Adds `amount` (negative takes away), held within the 32-bit range.
  static void Credit(Engine& engine, int amount);
  // Takes `amount` away only when the balance covers it; false (nothing changes) otherwise.
  static bool TryDebit(Engine& engine, int amount);

  // The values a process starts with (3500 coins, no distance), for a fresh process in
  // tests that run several engines one after another.
  static void ResetToProcessStart();
};

}  // namespace gh
