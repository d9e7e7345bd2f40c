/*
 * Plays a purchase, a drive and the return to the lobby through driver processes, and follows the
 * money the whole way. A first process writes the starting balance and flushes it; a second one on
 * the same data folder starts from that balance, buys, drives, leaves and reads the result. The
 * two runs share nothing but the folder in their arguments, so the first has to end before the
 * second begins. Replies are matched to commands by position, which is why the commands carry
 * index numbers.
 */
#include <gtest/gtest.h>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

// A profile seeded with coins; the mountain bought on the career panel; 30 simulated
// seconds at full throttle through its traffic; back to the lobby. The balance is the
// seed, less the price, plus what the run paid, and it is on the device.
TEST(CareerRunDriverTest, UnlockDriveLeaveAndThePayIsInTheWallet) {
  const std::string args = "--data-dir " + FreshDataDir("career-run") + " --seed 3";
  // The flush is needed because the balance has to outlive this process: a value that is set but
  // not flushed is gone at the next start.
  const DriverRun seed = RunDriver(
      {R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":100000})",
       R"({"cmd":"prefs.flush"})"},
      args);
  ASSERT_EQ(seed.exitCode, 0) << seed.stderrText;

  // OnMountain is called twice on purpose. At 3 the location is still locked, so the call opens
  // the purchase question; once OnYes_Location has paid, the same call at 8 starts the run. A
  // command inserted in this list shifts the indices of the checks below.
  const DriverRun run = RunDriver(
      {R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",  // 0
       R"({"cmd":"click","path":"garageScreen/NextButton"})",  // 1: DRIVE opens the career screen
       R"({"cmd":"step","seconds":0.6})",                      // 2
       R"({"cmd":"call","component":"CareerPanel","method":"OnMountain"})",        // 3
       R"({"cmd":"exists","path":"OpenLocation"})",                                // 4
       R"({"cmd":"text","path":"Yes_OpenLocation"})",                              // 5
       R"({"cmd":"call","component":"CareerPanel","method":"OnYes_Location"})",    // 6
       R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",          // 7
       R"({"cmd":"call","component":"CareerPanel","method":"OnMountain"})",        // 8
       R"({"cmd":"step","seconds":3})",                                            // 9
       R"({"cmd":"drive","throttle":1})",                                          // 10
       R"({"cmd":"step","seconds":30})",                                           // 11
       R"({"cmd":"get","component":"ScoreCounter","field":"Score"})",              // 12
       R"({"cmd":"get","component":"ScoreCounter","field":"ScoreFromDistance"})",  // 13
       R"({"cmd":"get","component":"ScoreCounter","field":"ResultDistance"})",     // 14
       R"({"cmd":"call","component":"GameCanvas","method":"OnMenu"})",             // 15
       R"({"cmd":"get","component":"GameFinish","field":"Score"})",                // 16
       R"({"cmd":"call","component":"GameCanvas","method":"OnContinue"})",         // 17
       R"({"cmd":"step","seconds":2})",                                            // 18
       R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",          // 19
       R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"int"})"},  // 20
      args);
  // Asserted before anything is indexed, since a process that ended early returns fewer replies.
  ASSERT_EQ(run.replies.size(), 21u) << run.stderrText;
  for (std::size_t i = 0; i < run.replies.size(); ++i)
    ASSERT_EQ(run.replies[i]["ok"], true) << i << ": " << run.replies[i].dump();
  EXPECT_EQ(run.replies[0]["value"], 100000);
  EXPECT_EQ(run.replies[4]["active"], true);
  EXPECT_EQ(run.replies[5]["text"], "YES. 80000");
  EXPECT_EQ(run.replies[7]["value"], 20000);
  EXPECT_EQ(run.replies[9]["scene"], "Day_Greenlands");
  EXPECT_GT(run.replies[14]["value"].get<int>(), 0);  // it drove
  // The pay has two parts, read at 12 and 13. No step command lies between them and the total read
  // at 16, so the sums can be compared exactly.
  const int earned = run.replies[12]["value"].get<int>() + run.replies[13]["value"].get<int>();
  EXPECT_EQ(run.replies[16]["value"], earned);
  EXPECT_EQ(run.replies[18]["scene"], "Lobby");
  // With 500 earned this is 20500. Reply 19 is the lobby's own field and 20 the secure store, so
  // pay that reached just one of them fails here.
  EXPECT_EQ(run.replies[19]["value"], 100000 - 80000 + earned);
  EXPECT_EQ(run.replies[20]["value"], 100000 - 80000 + earned);
}

}  // namespace
}  // namespace gh::test
