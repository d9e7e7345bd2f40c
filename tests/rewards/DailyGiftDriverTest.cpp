/*
 * Plays the daily gift through the driver, with each start of the game as its own process.
 * Commands go in as JSON lines and the replies are matched to them by index, so adding a command
 * shifts the indexes that the checks use. A shared data folder carries the profile, the coins and
 * the gift cycle from one run to the next, and the date argument decides which gift day each run
 * sees.
 */
#include <gtest/gtest.h>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

// Three starts of the game: the first ever (with the profile made), the next day, when
// the gift panel opens by itself and day 2's gift is taken with a completed scripted
// advertisement, and that day again after a restart: the coins and the cycle are kept.
TEST(DailyGiftDriverTest, TakeDayTwosGiftAndItIsKeptAcrossARestart) {
  // All three runs must get this same folder; a new one for each would make every start a first
  // visit.
  const std::string dir = "--data-dir " + FreshDataDir("daily-gift");
  const DriverRun first = RunDriver(
      {R"({"cmd":"prefs.set","store":"plain","key":"FP","type":"int","value":1})",
       R"({"cmd":"prefs.set","store":"plain","key":"Name","type":"string","value":"Tester"})",
       R"({"cmd":"prefs.set","store":"plain","key":"Age","type":"int","value":20})",
       R"({"cmd":"get","component":"daily_gifts","field":"Counter"})"},
      dir + " --date 2026-03-10");
  ASSERT_EQ(first.exitCode, 0) << first.stderrText;
  ASSERT_EQ(first.replies.size(), 4u);
  // The first visit counts as day 1 of the cycle.
  EXPECT_EQ(first.replies[3]["value"], 1);

  const DriverRun second =
      RunDriver({R"({"cmd":"get","component":"daily_gifts","field":"Counter"})",     // 0
                 R"({"cmd":"step","seconds":1.2})",                                  // 1
                 R"({"cmd":"exists","path":"GiftsPanel"})",                          // 2
                 R"({"cmd":"click","path":"DailyPage/TakeButton"})",                 // 3
                 R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",  // 4
                 R"({"cmd":"ads","action":"complete"})",                             // 5
                 R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",  // 6
                 R"({"cmd":"text","path":"TopBar/Coins/MainMoneyText"})",            // 7
                 R"({"cmd":"exists","path":"DailyPage/TakenText"})",                 // 8
                 R"({"cmd":"ads","action":"complete"})"},                            // 9
                dir + " --date 2026-03-11");
  ASSERT_EQ(second.exitCode, 0) << second.stderrText;
  ASSERT_EQ(second.replies.size(), 10u);
  // Stops before the tenth reply, which is expected to fail. Checking ok first, with the reply's
  // text in the message, keeps a failed command from looking like a wrong value below.
  for (std::size_t i = 0; i < 9; ++i)
    ASSERT_EQ(second.replies[i]["ok"], true) << i << ": " << second.replies[i].dump();
  // The date is one day after the first run, so the counter moves from 1 to 2.
  EXPECT_EQ(second.replies[0]["value"], 2);
  // The 1.2-second step takes the game past the panel's one-second delay, with no click needed to
  // open it.
  EXPECT_EQ(second.replies[2]["active"], true);
  // Read after the click but before the advertisement completes, so pressing the button alone pays
  // nothing.
  EXPECT_EQ(second.replies[4]["value"], 3500);
  EXPECT_EQ(second.replies[5]["showing"], false);
  // Day 2's gift is 15000 coins on top of 3500, and here it arrives as soon as the advertisement
  // completes.
  EXPECT_EQ(second.replies[6]["value"], 18500);
  EXPECT_EQ(second.replies[7]["text"], "18500");
  EXPECT_EQ(second.replies[8]["active"], true);
  EXPECT_EQ(second.replies[9]["ok"], false);  // nothing is showing any more

  // The same date again: the balance is checked both in the lobby and in the secure store, and the
  // cycle's counter and date in the plain store.
  const DriverRun again =
      RunDriver({R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",
                 R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"int"})",
                 R"({"cmd":"prefs.get","store":"plain","key":"counter","type":"int"})",
                 R"({"cmd":"prefs.get","store":"plain","key":"lastday","type":"int"})",
                 R"({"cmd":"get","component":"daily_gifts","field":"theSameDay"})",
                 R"({"cmd":"click","path":"Gifts_Button"})",
                 R"({"cmd":"exists","path":"DailyPage/TakenText"})"},
                dir + " --date 2026-03-11");
  ASSERT_EQ(again.exitCode, 0) << again.stderrText;
  ASSERT_EQ(again.replies.size(), 7u);
  EXPECT_EQ(again.replies[0]["value"], 18500);
  EXPECT_EQ(again.replies[1]["value"], 18500);
  EXPECT_EQ(again.replies[2]["value"], 2);
  // The stored day is the 11th, so this start counts as a repeat visit and the counter stays at 2.
  EXPECT_EQ(again.replies[3]["value"], 11);
  EXPECT_EQ(again.replies[4]["value"], true);
  // The panel is opened by its button this time, and the page shows the gift as already taken.
  EXPECT_EQ(again.replies[6]["active"], true);
}

}  // namespace
}  // namespace gh::test
