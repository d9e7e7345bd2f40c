/*
 * Holds the balance and distance records in static memory and copies them to and from the secure
 * store on request. Load before saving, since a save overwrites the stored values with whatever
 * memory holds. Credit and TryDebit save and flush by themselves, while SaveDistances leaves the
 * flush to a later call.
 */
#include "profile/PlayerWallet.h"

#include <cstdint>
#include <limits>

#include "platform/prefs/SecureFilePrefs.h"
#include "profile/ProfileContext.h"

namespace gh {

ObscuredInt PlayerWallet::MainMoney{PlayerWallet::kStartingMoney};
ObscuredInt PlayerWallet::TotalDistance{0};
ObscuredInt PlayerWallet::ClasicDistance{0};
ObscuredInt PlayerWallet::MountainDistance{0};
ObscuredInt PlayerWallet::NyNighyDistance{0};

void PlayerWallet::LoadMoney(Engine& engine) {
  MainMoney = ProfileContext::Of(engine).Secure().GetInt(kMoneyKey, MainMoney);
}

void PlayerWallet::SaveMoeny(Engine& engine) {
  SecureFilePrefs& store = ProfileContext::Of(engine).Secure();
  store.SetInt(kMoneyKey, MainMoney);
  store.Flush();
}

void PlayerWallet::LoadDistances(Engine& engine) {
  const SecureFilePrefs& store = ProfileContext::Of(engine).Secure();
  TotalDistance = store.GetInt(kTotalKey, 0);
  ClasicDistance = store.GetInt(kClassicKey, 0);
  MountainDistance = store.GetInt(kMountainKey, 0);
  NyNighyDistance = store.GetInt(kNightCityKey, 0);
}

void PlayerWallet::SaveDistances(Engine& engine) {
  SecureFilePrefs& store = ProfileContext::Of(engine).Secure();
  store.SetInt(kTotalKey, TotalDistance);
  store.SetInt(kClassicKey, ClasicDistance);
  store.SetInt(kMountainKey, MountainDistance);
  store.SetInt(kNightCityKey, NyNighyDistance);
}

void PlayerWallet::Credit(Engine& engine, int amount) {
  // The 64-bit sum cannot overflow, so it can be clamped: 2147483647 plus 10 stays 2147483647.
  // Zero is no floor here: 3500 with -5000 gives -1500.
  const std::int64_t wanted = static_cast<std::int64_t>(MainMoney.Get()) + amount;
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  MainMoney = static_cast<int>(wanted < lo ? lo : wanted > hi ? hi : wanted);
  SaveMoeny(engine);
}

bool PlayerWallet::TryDebit(Engine& engine, int amount) {
  // A negative amount is refused because subtracting it would add coins. An amount equal to the
  // balance passes and leaves 0.
  if (amount < 0 || MainMoney < amount) return false;
  MainMoney -= amount;
  SaveMoeny(engine);
  return true;
}

// Changes memory only; a later load brings the stored values back.
void PlayerWallet::ResetToProcessStart() {
  MainMoney = kStartingMoney;
  TotalDistance = 0;
  ClasicDistance = 0;
  MountainDistance = 0;
  NyNighyDistance = 0;
}

}  // namespace gh
