/*
 * Covers the player's coins and distance records, which are class-level values backed by the
 * secure store. Load calls copy the store into those values, and save calls write them back.
 * Saving the balance also flushes, while saving the distances does not, so distances reach the
 * device only with a later flush. Restart stands for a killed process and shows which of the two
 * happened.
 */
#include <gtest/gtest.h>

#include <climits>

#include "profile/PlayerWallet.h"
#include "profile/ProfileFixture.h"
#include "support/LogWatch.h"

namespace gh::test {
namespace {

using WalletTest = ProfileFixture;

TEST_F(WalletTest, AFreshProfileHas3500CoinsAndNoDistance) {
  PlayerWallet::LoadMoney(GetEngine());
  PlayerWallet::LoadDistances(GetEngine());
  EXPECT_EQ(PlayerWallet::MainMoney, 3500);
  for (int km : {PlayerWallet::TotalDistance.Get(), PlayerWallet::ClasicDistance.Get(),
                 PlayerWallet::MountainDistance.Get(), PlayerWallet::NyNighyDistance.Get()})
    EXPECT_EQ(km, 0);
  EXPECT_FALSE(Secure().HasKey("MainMoney"));  // loading writes nothing
}

TEST_F(WalletTest, ACreditIsStoredAndFlushedAtOnce) {
  PlayerWallet::LoadMoney(GetEngine());
  PlayerWallet::Credit(GetEngine(), 100);
  EXPECT_EQ(PlayerWallet::MainMoney, 3600);
  Restart();  // killed right after: the balance is on the device
  // The restart also puts the in-memory balance back to its starting 3500; the stored 3600 appears
  // only after LoadMoney.
  EXPECT_EQ(PlayerWallet::MainMoney, 3500);
  PlayerWallet::LoadMoney(GetEngine());
  EXPECT_EQ(PlayerWallet::MainMoney, 3600);
}

TEST_F(WalletTest, TheBalanceFlushCarriesEarlierWritesButRecordsAloneAreLost) {
  PlayerWallet::TotalDistance = 12;
  PlayerWallet::ClasicDistance = 7;
  PlayerWallet::SaveDistances(GetEngine());
  Restart();
  PlayerWallet::LoadDistances(GetEngine());
  EXPECT_EQ(PlayerWallet::TotalDistance, 0);  // no flush point came

  PlayerWallet::TotalDistance = 12;
  PlayerWallet::ClasicDistance = 7;
  PlayerWallet::MountainDistance = 3;
  PlayerWallet::NyNighyDistance = 2;
  PlayerWallet::SaveDistances(GetEngine());
  PlayerWallet::MainMoney = 4000;
  // This flush writes out the whole store, so the four distances saved just before reach the
  // device with the balance.
  PlayerWallet::SaveMoeny(GetEngine());
  Restart();
  PlayerWallet::LoadMoney(GetEngine());
  PlayerWallet::LoadDistances(GetEngine());
  EXPECT_EQ(PlayerWallet::MainMoney, 4000);
  EXPECT_EQ(Secure().GetInt("TotalDistance"), 12);
  EXPECT_EQ(PlayerWallet::ClasicDistance, 7);
  EXPECT_EQ(PlayerWallet::MountainDistance, 3);
  EXPECT_EQ(PlayerWallet::NyNighyDistance, 2);
}

TEST_F(WalletTest, DebitsNeedTheBalanceAndCreditsStayInRange) {
  struct Case {
    int balance;
    int debit;
    bool taken;
    int after;
  };
  // An exact balance is enough and a debit of 0 succeeds. A negative debit is refused, since
  // subtracting -5 would add coins. A refused debit leaves the balance as it was.
  const Case cases[] = {
      {3500, 3500, true, 0}, {3499, 3500, false, 3499}, {100, -5, false, 100}, {0, 0, true, 0}};
  for (const Case& c : cases) {
    PlayerWallet::MainMoney = c.balance;
    EXPECT_EQ(PlayerWallet::TryDebit(GetEngine(), c.debit), c.taken) << c.balance;
    EXPECT_EQ(PlayerWallet::MainMoney, c.after) << c.balance;
  }
  // Adding 100 here would pass the int range by 90, so the credit must stop at INT_MAX, both in
  // memory and in the store.
  PlayerWallet::MainMoney = INT_MAX - 10;
  PlayerWallet::Credit(GetEngine(), 100);
  EXPECT_EQ(PlayerWallet::MainMoney, INT_MAX);
  EXPECT_EQ(Secure().GetInt("MainMoney"), INT_MAX);
}

TEST_F(WalletTest, ADamagedStoreOnStartGivesTheLastGoodValues) {
  LogWatch log;
  PlayerWallet::MainMoney = 4100;
  PlayerWallet::SaveMoeny(GetEngine());
  PlayerWallet::MainMoney = 4200;
  PlayerWallet::SaveMoeny(GetEngine());  // the first store becomes the last good copy
  Restart();
  // Flipping bits in the middle of the file damages the 4200 store, so loading has to use the
  // earlier copy, which holds 4100. The size check makes sure there is content to damage.
  Bytes bytes = ReadBytes(Dir() / "secure.dat");
  ASSERT_GT(bytes.size(), 8u);
  bytes[bytes.size() / 2] ^= 0x5a;
  WriteBytes(Dir() / "secure.dat", bytes);

  PlayerWallet::LoadMoney(GetEngine());
  EXPECT_EQ(PlayerWallet::MainMoney, 4100);
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace gh::test
