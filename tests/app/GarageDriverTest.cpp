/*
 * Follows the garage's car selection and the balance across restarts, with every start a separate
 * driver process. The processes of one test share a data folder and nothing else, so what the
 * second one reports must have been saved by the first. One test sends the app to the background
 * before it ends and expects the state back; the other leaves that out and expects the selection
 * to be lost. Replies are read by their position in the command list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

// A first session on a fresh device and the next start: the profile is made, three cars
// are paged, the balance changes, the app goes to the background (its flush point), and
// the next start finds the selection and the balance as they were.
TEST(GarageDriverTest, SelectionAndBalanceSurviveARestartAfterTheAppIsPaused) {
  const std::string args = "--data-dir " + FreshDataDir("garage-e2e");
  // The numbers at the side mark every fifth command and are the indices used below. The balance
  // is set at 19, after the paging and before the pause at 20, so that one pause has to save both.
  const std::vector<std::string> first = {
      R"({"cmd":"exists","path":"StarterSettingPanel"})",  // 0
      R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",
      R"({"cmd":"type","path":"AgeField","text":"19"})",
      R"({"cmd":"step","seconds":0.1})",
      R"({"cmd":"click","path":"NextBtn"})",
      R"({"cmd":"type","path":"NameField","text":"Tester"})",  // 5
      R"({"cmd":"step","seconds":0.1})",
      R"({"cmd":"click","path":"NextBtn2"})",
      R"({"cmd":"step","seconds":0.2})",
      R"({"cmd":"exists","path":"StarterSettingPanel"})",
      R"({"cmd":"click","path":"NextCarButton"})",  // 10
      R"({"cmd":"step","seconds":0.1})",
      R"({"cmd":"click","path":"NextCarButton"})",
      R"({"cmd":"step","seconds":0.1})",
      R"({"cmd":"click","path":"NextCarButton"})",
      R"({"cmd":"step","seconds":0.2})",  // 15
      R"({"cmd":"get","component":"CarManager","field":"CarIndex"})",
      R"({"cmd":"get","component":"AllVehicles","field":"Choosen"})",
      R"({"cmd":"text","path":"garageScreen/CarNameText"})",
      R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":5250})",
      R"({"cmd":"app","state":"pause"})",  // 20
      R"({"cmd":"app","state":"resume"})",
      R"({"cmd":"prefs.get","store":"plain","key":"Name","type":"string"})",
  };
  const DriverRun a = RunDriver(first, args);
  ASSERT_EQ(a.replies.size(), first.size()) << a.stderrText;
  // Reports every failed command instead of stopping at the first, which shows where the session
  // went off course.
  for (std::size_t i = 0; i < a.replies.size(); ++i)
    EXPECT_EQ(a.replies[i]["ok"], true) << i << ": " << a.replies[i].dump();
  // The exists reply also tells whether the object is active. The panel is active at first and
  // inactive at 9, after both of its pages are filled in.
  EXPECT_EQ(a.replies[0]["active"], true);
  // The balance a new profile starts with, read before anything is set.
  EXPECT_EQ(a.replies[1]["value"], 3500);
  EXPECT_EQ(a.replies[9]["active"], false);  // completed: the lobby came back without it
  // Three clicks on the next button lead from car 0 to car 3. CarManager and AllVehicles each hold
  // the number, and the two must agree.
  EXPECT_EQ(a.replies[16]["value"], 3);
  EXPECT_EQ(a.replies[17]["value"], 3);
  EXPECT_EQ(a.replies[18]["text"], "Tandem S");
  EXPECT_EQ(a.replies[22]["value"], "Tester");

  const std::vector<std::string> second = {
      R"({"cmd":"get","component":"CarManager","field":"CarIndex"})",
      R"({"cmd":"get","component":"AllVehicles","field":"Choosen"})",
      R"({"cmd":"get","component":"CarManager","field":"THECAR"})",
      R"({"cmd":"get","component":"LobbyManager","field":"MainMoney"})",
      R"({"cmd":"text","path":"MainMoneyText"})",
      R"({"cmd":"exists","path":"StarterSettingPanel"})",
  };
  // The second process is given no selection and no balance, so both have to come from the folder.
  const DriverRun b = RunDriver(second, args);
  ASSERT_EQ(b.replies.size(), second.size()) << b.stderrText;
  EXPECT_EQ(b.replies[0]["value"], 3);
  EXPECT_EQ(b.replies[1]["value"], 3);
  // THECAR holds the name with an underscore, while the label on the garage screen shows Tandem S
  // with a space.
  EXPECT_EQ(b.replies[2]["value"], "Tandem_S");
  EXPECT_EQ(b.replies[3]["value"], 5250);
  // Checks the label as well as the field, since a correct number could still be shown wrongly.
  EXPECT_EQ(b.replies[4]["text"], "5250");
  EXPECT_EQ(b.replies[5]["active"], false);
}

// Without a flush point the selection written by paging never reaches the device.
TEST(GarageDriverTest, APagedSelectionWithoutAFlushPointIsLost) {
  const std::string args = "--data-dir " + FreshDataDir("garage-e2e-noflush");
  // One call moves the selection from 0 to 1 in memory. The list ends there, with no pause and no
  // prefs.flush.
  const DriverRun a = RunDriver({R"({"cmd":"call","component":"CarManager","method":"OnNext"})",
                                 R"({"cmd":"get","component":"AllVehicles","field":"Choosen"})"},
                                args);
  ASSERT_EQ(a.replies.size(), 2u) << a.stderrText;
  EXPECT_EQ(a.replies[1]["value"], 1);
  const DriverRun b =
      RunDriver({R"({"cmd":"get","component":"AllVehicles","field":"Choosen"})"}, args);
  ASSERT_EQ(b.replies.size(), 1u) << b.stderrText;
  // Back at the first car. If ending the process began to save the selection, this would read 1.
  EXPECT_EQ(b.replies[0]["value"], 0);
}

}  // namespace
}  // namespace gh::test
