// One game per data folder: a second game on a folder that a running game holds stops
// before it touches a store, and a game that was killed leaves no lock behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/DrivenGame.h"
#include "support/DriverProcess.h"

namespace gh::test {
namespace {

using json = nlohmann::json;

// Builds the command as a JSON object because DrivenGame::Send is given objects, while RunDriver
// is given lines of text.
json SetCoins(int value) {
  return {{"cmd", "prefs.set"},
          {"store", "secure"},
          {"key", "MainMoney"},
          {"type", "int"},
          {"value", value}};
}

TEST(DataFolderLock, ASecondGameOnAHeldFolderStopsBeforeTouchingTheStores) {
  const std::string dir = FreshDataDir("lock-held");
  // The lock needs a live holder, so the first game is a process that keeps running while the test
  // goes on, not a RunDriver call that returns with an exit code.
  DrivenGame first({"--data-dir", dir});
  ASSERT_TRUE(first.Running());
  ASSERT_TRUE(first.Send(SetCoins(9999)).value("ok", false)) << first.Log();
  ASSERT_TRUE(first.Send({{"cmd", "prefs.flush"}}).value("ok", false)) << first.Log();
  // Read after the flush, so that the file exists and the first game's own write is already behind
  // it. From here to the comparison no command is sent to the first game.
  const auto secureBefore = std::filesystem::last_write_time(dir + "/secure.dat");

  const DriverRun second = RunDriver(
      {R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":3500})",
       R"({"cmd":"prefs.flush"})"},
      "--data-dir " + dir);
  // The code differs from the 2 for bad options and the 1 for missing game data that other tests
  // expect.
  EXPECT_EQ(second.exitCode, 3);
  EXPECT_TRUE(second.replies.empty()) << "the second game must not run a command";
  EXPECT_NE(second.stderrText.find(dir), std::string::npos) << second.stderrText;
  EXPECT_NE(second.stderrText.find("--data-dir"), std::string::npos) << second.stderrText;
  // Counts line ends, so a second line of output fails even if the first one is right.
  EXPECT_EQ(std::count(second.stderrText.begin(), second.stderrText.end(), '\n'), 1)
      << "one clear message, nothing else: " << second.stderrText;
  // The refused run asked for 3500 and a flush; an unchanged write time shows that neither reached
  // the file.
  EXPECT_EQ(std::filesystem::last_write_time(dir + "/secure.dat"), secureBefore);

  // The first game still owns its values, and after it ends the folder is free again.
  ASSERT_TRUE(first.Send(SetCoins(10000)).value("ok", false));
  ASSERT_TRUE(first.Send({{"cmd", "prefs.flush"}}).value("ok", false));
  EXPECT_EQ(first.Quit(), 0);
  // Expecting 10000 and not 9999 shows that the first game could still save after the second one
  // was turned away.
  const DriverRun after =
      RunDriver({R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"int"})"},
                "--data-dir " + dir);
  EXPECT_EQ(after.exitCode, 0) << after.stderrText;
  ASSERT_EQ(after.replies.size(), 1u) << after.stderrText;
  EXPECT_EQ(after.replies[0]["value"], 10000);
}

TEST(DataFolderLock, AKilledGameLeavesNoStaleLock) {
  const std::string dir = FreshDataDir("lock-killed");
  DrivenGame killed({"--data-dir", dir});
  ASSERT_TRUE(killed.Running());
  ASSERT_TRUE(killed.Send(SetCoins(42)).value("ok", false)) << killed.Log();
  // Flushed before the kill, so the check below does not depend on what a killed process manages
  // to save.
  ASSERT_TRUE(killed.Send({{"cmd", "prefs.flush"}}).value("ok", false));
  killed.Kill();

  // The killed object is still in scope, so its destructor cannot be what frees the folder for
  // this game.
  DrivenGame next({"--data-dir", dir});
  const json coins =
      next.Send({{"cmd", "prefs.get"}, {"store", "secure"}, {"key", "MainMoney"}, {"type", "int"}});
  ASSERT_TRUE(coins.value("ok", false)) << coins.dump() << next.Log();
  EXPECT_EQ(coins["value"], 42);
  EXPECT_EQ(next.Quit(), 0);
}

}  // namespace
}  // namespace gh::test
