/*
 * Plays a career purchase and a drive from end to end by sending JSON commands to a driver process
 * and checking its replies. One process seeds the coins and flushes them; a second, on the same
 * data directory, buys the location, drives, leaves and reads the balance back. Replies are
 * matched to commands by position, so the numbers beside the commands are the indices used in the
 * checks.
 */
#include <gtest/gtest.h>

#include "DriverProcess.h"

namespace gh::test {
namespace {

// A profile seeded with coins; the mountain bought on the career panel; 30 simulated
// seconds at full throttle through its traffic; back to the lobby. The balance is the
// seed, less the price, plus what the run paid, and it is on the device.
TEST(CareerRunDriverTest, UnlockDriveLeaveAndThePayIsInTheWallet) {
  // FreshDataDir is called once and its result reused, so the second process opens the store that
  // the first one wrote.
  const std::string args = "--data-dir " + FreshDataDir("career-run") + " --seed 3";
  const DriverRun seed = RunDriver(
      {R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":100000})",
       R"({"cmd":"prefs.flush"})"},
      args);
  ASSERT_EQ(seed.exitCode, 0) << seed.stderrText;

  // The first OnMountain opens the purchase dialog; the second, after the purchase, starts the
  // drive. Commands 10 and 11 read the points before OnMenu with no step in between. A command
  // inserted here shifts the indices below.
  const DriverRun run =
      RunDriver({R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",          // 0
                 R"({"cmd":"call","component":"CareerPanel","method":"OnMountain"})",        // 1
                 R"({"cmd":"exists","path":"OpenLocation"})",                                // 2
                 R"({"cmd":"text","path":"Yes_OpenLocation"})",                              // 3
                 R"({"cmd":"call","component":"CareerPanel","method":"OnYes_Location"})",    // 4
                 R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",          // 5
                 R"({"cmd":"call","component":"CareerPanel","method":"OnMountain"})",        // 6
                 R"({"cmd":"step","seconds":3})",                                            // 7
                 R"({"cmd":"drive","throttle":1})",                                          // 8
                 R"({"cmd":"step","seconds":30})",                                           // 9
                 R"({"cmd":"get","component":"ScoreCounter","field":"Score"})",              // 10
                 R"({"cmd":"get","component":"ScoreCounter","field":"ScoreFromDistance"})",  // 11
                 R"({"cmd":"get","component":"ScoreCounter","field":"ResultDistance"})",     // 12
                 R"({"cmd":"call","component":"GameCanvas","method":"OnMenu"})",             // 13
                 R"({"cmd":"get","component":"GameFinish","field":"Score"})",                // 14
                 R"({"cmd":"call","component":"GameCanvas","method":"OnContinue"})",         // 15
                 R"({"cmd":"step","seconds":2})",                                            // 16
                 R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",          // 17
                 R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"int"})"},  // 18
                args);
  // Stops here if replies are missing, before any of them is indexed.
  ASSERT_EQ(run.replies.size(), 19u) << run.stderrText;
  if (run.replies[1]["ok"] == false && run.replies[1]["error"].get<std::string>().find(
                                           "no component CareerPanel") != std::string::npos)
    GTEST_SKIP() << "the lobby scene does not build the career panel (BuildCareerPanel) yet";
  for (std::size_t i = 0; i < run.replies.size(); ++i)
    ASSERT_EQ(run.replies[i]["ok"], true) << i << ": " << run.replies[i].dump();
  EXPECT_EQ(run.replies[0]["value"], 100000);
  EXPECT_EQ(run.replies[2]["active"], true);
  // The price on the button is the one taken: 100000 - 80000 leaves 20000.
  EXPECT_EQ(run.replies[3]["text"], "YES. 80000");
  EXPECT_EQ(run.replies[5]["value"], 20000);
  EXPECT_EQ(run.replies[7]["scene"], "Day_Greenlands");
  EXPECT_GT(run.replies[12]["value"].get<int>(), 0);  // it drove
  // For example, 500 points and 1400 from distance make 1900 earned and a final balance of 21900.
  const int earned = run.replies[10]["value"].get<int>() + run.replies[11]["value"].get<int>();
  EXPECT_EQ(run.replies[14]["value"], earned);
  EXPECT_EQ(run.replies[16]["scene"], "Lobby");
  EXPECT_EQ(run.replies[17]["value"], 100000 - 80000 + earned);
  // The lobby's field and the stored key are checked separately, since the right figure on screen
  // does not prove that it was stored.
  EXPECT_EQ(run.replies[18]["value"], 100000 - 80000 + earned);
}

}  // namespace
}  // namespace gh::test
