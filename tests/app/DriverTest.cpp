/*
 * Exercises the automation driver's command protocol through real processes: commands go in as
 * lines of text, and each test reads the JSON replies by position. Tests that need something to
 * persist start a second process on the same data folder. Much of the code is about refusals,
 * checking both that a bad command gets an error reply and that the commands after it still work
 * on unchanged state.
 */
#include <gtest/gtest.h>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

using json = nlohmann::json;

// Mixes bad lines with good ones: eleven lines must give eleven replies and a normal exit, so no
// bad line ends the run or goes unanswered.
TEST(DriverTest, AnswersEveryLineAndSurvivesBadInput) {
  const std::string dir = FreshDataDir("driver-bad");
  const DriverRun run =
      RunDriver({R"({"cmd":"scene"})", "this is not json", R"({"nocmd":1})", R"({"cmd":"fly"})",
                 R"({"cmd":"exists","path":"Nowhere/Thing"})", R"({"cmd":"key","key":"NotAKey"})",
                 R"({"cmd":"get","component":"NoSuchClass","field":"x"})",
                 R"({"cmd":"step","seconds":"soon"})", R"({"cmd":"step","seconds":0.5})",
                 R"({"cmd":"get","component":"Time","field":"timeScale"})", "[1,2]"},
                "--data-dir " + dir);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.replies.size(), 11u) << run.stderrText;
  EXPECT_EQ(run.replies[0]["name"], "Lobby");
  EXPECT_EQ(run.replies[0]["index"], 0);
  // The refused lines. Index 4 is missing from the list because asking whether an absent path
  // exists is a valid question with the answer false.
  for (int i : {1, 2, 3, 5, 6, 7, 10}) {
    EXPECT_EQ(run.replies[i]["ok"], false) << i;
    EXPECT_TRUE(run.replies[i]["error"].is_string()) << i;
  }
  EXPECT_EQ(run.replies[4]["exists"], false);
  EXPECT_EQ(run.replies[8]["scene"], "Lobby");
  // The sum is 0.5 + 0.016667 = 0.516667 seconds. The refused step at index 7 must add nothing to
  // it.
  EXPECT_NEAR(run.replies[8]["time"].get<double>(), 0.5 + 1.0 / 60.0, 1e-6);  // +1 start-up frame
  EXPECT_EQ(run.replies[9]["value"], 1.0);
}

TEST(DriverTest, StatsRunsTheFramesItTimes) {
  // A frames command with count 0 runs nothing and just reports the frame counter, so the two
  // around the stats command measure how far it moved the game.
  const DriverRun run =
      RunDriver({R"({"cmd":"frames","count":0})", R"({"cmd":"stats","frames":12})",
                 R"({"cmd":"frames","count":0})", R"({"cmd":"stats","frames":2,"passes":true})",
                 R"({"cmd":"stats","frames":0})"},
                "--data-dir " + FreshDataDir("driver-stats"));
  ASSERT_EQ(run.replies.size(), 5u) << run.stderrText;
  EXPECT_EQ(run.replies[2]["frames"].get<int>() - run.replies[0]["frames"].get<int>(), 12);
  const json& stats = run.replies[1];
  EXPECT_EQ(stats["frames"], 12);
  EXPECT_GT(stats["mean_ms"].get<double>(), 0.0);
  // Any sample obeys this order, so the check holds however fast the machine is.
  EXPECT_LE(stats["p50_ms"].get<double>(), stats["p95_ms"].get<double>());
  EXPECT_LE(stats["p95_ms"].get<double>(), stats["max_ms"].get<double>());
  EXPECT_TRUE(stats["quality_name"].is_string());
  EXPECT_TRUE(stats["quality"].is_number_integer());
  EXPECT_EQ(run.replies[3]["ok"], false);  // pass times need a GL backend
  // With zero frames there is nothing to time, so the request is refused.
  EXPECT_EQ(run.replies[4]["ok"], false);
}

// The breakdown shares the main camera's triangles out by kind and by distance: both add up
// to the same, and the lobby's car is among the kinds.
TEST(DriverTest, StatsBreakdownSharesTheSameTrianglesByKindAndByDistance) {
  const DriverRun run = RunDriver(
      {R"({"cmd":"step","seconds":1.0})", R"({"cmd":"stats","frames":1,"breakdown":true})"},
      "--data-dir " + FreshDataDir("driver-breakdown"));
  ASSERT_EQ(run.replies.size(), 2u) << run.stderrText;
  const json& breakdown = run.replies[1]["breakdown"];
  // Adds up one field over every row of one table. The row names differ between tables, but the
  // totals can be compared.
  const auto sum = [&](const char* table, const char* field) {
    long total = 0;
    for (const auto& [name, t] : breakdown[table].items()) total += t[field].get<long>();
    return total;
  };
  EXPECT_GT(sum("by_kind", "triangles"), 0);
  // Each table splits the same set in its own way. An item left out of one table, or counted twice
  // in it, makes the totals differ.
  for (const char* field : {"triangles", "items", "shadow_triangles"}) {
    EXPECT_EQ(sum("by_kind", field), sum("by_distance", field)) << field;
    EXPECT_EQ(sum("by_kind", field), sum("by_kind_and_distance", field)) << field;
  }
  // The car is recognised by a kind whose name contains Body; one such row is enough.
  bool car = false;
  for (const auto& [name, t] : breakdown["by_kind"].items())
    car = car || name.find("Body") != std::string::npos;
  EXPECT_TRUE(car) << breakdown["by_kind"].dump();
}

TEST(DriverTest, StoresKeepWhatTheirRulesKeepAcrossRestarts) {
  const std::string dir = FreshDataDir("driver-prefs");
  const std::string args = "--data-dir " + dir;
  // The order matters: Unflushed is set after the only flush, and then the game quits. The last
  // line comes after quit, so seven lines give six replies.
  const DriverRun first = RunDriver(
      {R"({"cmd":"prefs.set","store":"plain","key":"Name","type":"string","value":"Ava"})",
       R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":4200})",
       R"({"cmd":"prefs.flush"})",
       R"({"cmd":"prefs.set","store":"secure","key":"Unflushed","type":"int","value":1})",
       R"({"cmd":"prefs.set","store":"plain","key":"Age","type":"int","value":"x"})",
       R"({"cmd":"quit"})", R"({"cmd":"scene"})"},
      args);
  ASSERT_EQ(first.replies.size(), 6u) << first.stderrText;  // nothing after quit
  // The text value x was offered for an int.
  EXPECT_EQ(first.replies[4]["ok"], false);
  const DriverRun second =
      RunDriver({R"({"cmd":"prefs.get","store":"plain","key":"Name","type":"string"})",
                 R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"int"})",
                 R"({"cmd":"prefs.get","store":"secure","key":"Unflushed","type":"int"})",
                 R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"float"})"},
                args);
  ASSERT_EQ(second.replies.size(), 4u) << second.stderrText;
  EXPECT_EQ(second.replies[0]["value"], "Ava");
  EXPECT_EQ(second.replies[1]["value"], 4200);
  // Quitting does not save what was set after the last flush.
  EXPECT_EQ(second.replies[2]["exists"], false);
  EXPECT_EQ(second.replies[3]["value"], 0.0);  // read with the wrong type: the default
}

TEST(DriverTest, DateLogAndAppStateCommands) {
  const std::string dir = FreshDataDir("driver-misc");
  // The first date has the right form but names a day that February never has, and sideways is not
  // an app state. Each is paired with a valid command of the same kind, so a command that refused
  // everything would fail too.
  const DriverRun run =
      RunDriver({R"({"cmd":"date","value":"2026-02-30"})", R"({"cmd":"date","value":"2026-03-01"})",
                 R"({"cmd":"app","state":"pause"})", R"({"cmd":"app","state":"sideways"})",
                 R"({"cmd":"log"})", R"({"cmd":"urls"})"},
                "--data-dir " + dir + " --date 2026-12-23 --seed 7");
  ASSERT_EQ(run.replies.size(), 6u) << run.stderrText;
  EXPECT_EQ(run.replies[0]["ok"], false);
  EXPECT_EQ(run.replies[1]["ok"], true);
  EXPECT_EQ(run.replies[2]["ok"], true);
  EXPECT_EQ(run.replies[3]["ok"], false);
  EXPECT_TRUE(run.replies[4]["lines"].is_array());
  EXPECT_GT(run.replies[4]["next"].get<int>(), 0);
  EXPECT_TRUE(run.replies[5]["urls"].empty());
}

TEST(DriverTest, NumbersOutsideTheirFieldsRangeAreErrorsNamingTheField) {
  // A command with one value out of range, and the field its error must name.
  struct Case {
    std::string command;
    std::string field;
  };
  // Many of the values would pass if they were simply cut down to a smaller type: 4294967297 is
  // 2^32 + 1 and becomes 1 in 32 bits, 1099511627776 is 2^40 and becomes 0, and
  // 18446744073709551615 becomes -1 as a signed 64-bit number. 1e308 fits a double but not a
  // float. The slider and dropdown cases name a path that does not exist, yet the error has to be
  // about the value.
  const std::vector<Case> cases = {
      {R"({"cmd":"load","scene":4294967297})", "scene"},
      {R"({"cmd":"load","scene":-1})", "scene"},
      {R"({"cmd":"touch","finger":1099511627776,"phase":"began","x":1,"y":1})", "finger"},
      {R"({"cmd":"touch","finger":1.5,"phase":"began","x":1,"y":1})", "finger"},
      {R"({"cmd":"drive","throttle":1e308})", "throttle"},
      {R"({"cmd":"drive","steer":-1.5})", "steer"},
      {R"({"cmd":"call","component":"CarManager","method":"OnNext","arg":4294967297})", "arg"},
      {R"({"cmd":"pointer","action":"move","x":1e308,"y":0})", "x"},
      {R"({"cmd":"scroll","x":0,"y":0,"amount":1e300})", "amount"},
      {R"({"cmd":"slider","path":"Nowhere","value":1e300})", "value"},
      {R"({"cmd":"dropdown","path":"Nowhere","value":4294967297})", "value"},
      {R"({"cmd":"prefs.set","store":"secure","key":"k","type":"int","value":18446744073709551615})",
       "value"},
      {R"({"cmd":"prefs.set","store":"plain","key":"f","type":"float","value":1e308})", "value"},
      {R"({"cmd":"net","action":"create","room":"R","mapIndex":1e12})", "mapIndex"},
      {R"({"cmd":"frames","count":1e300})", "count"},
      {R"({"cmd":"log","since":-1})", "since"},
  };
  std::vector<std::string> commands;
  for (const Case& c : cases) commands.push_back(c.command);
  // These run after all the refusals and look for traces the refused commands may have left.
  for (const char* after :
       {R"({"cmd":"frames","count":2})", R"({"cmd":"scene"})",
        R"({"cmd":"prefs.get","store":"secure","key":"k","type":"int"})",
        R"({"cmd":"prefs.get","store":"plain","key":"f","type":"float"})", R"({"cmd":"drive"})"}) {
    commands.push_back(after);
  }
  const DriverRun run = RunDriver(commands, "");
  ASSERT_EQ(run.replies.size(), cases.size() + 5) << run.stderrText;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].command);
    EXPECT_EQ(run.replies[i]["ok"], false) << run.replies[i].dump();
    // The quotes are part of the search: a bare x or y could match a letter anywhere in the
    // message.
    EXPECT_NE(run.replies[i].value("error", "").find("'" + cases[i].field + "'"), std::string::npos)
        << run.replies[i].dump();
  }
  // Points at the first follow-up reply, so after[1] answers the scene command and after[4] the
  // bare drive command. The size asserted above keeps these indices in range.
  const json* after = &run.replies[cases.size()];
  EXPECT_EQ(after[1]["name"], "Lobby") << "no scene was loaded";
  // Neither refused prefs.set may leave its key behind, not even with a shortened or default
  // value.
  EXPECT_EQ(after[2]["exists"], false);
  EXPECT_EQ(after[3]["exists"], false);
  // A drive command without values reports the current input; zeros show that the refused drive
  // commands changed nothing.
  EXPECT_EQ(after[4]["throttle"], 0.0);
  EXPECT_EQ(after[4]["steer"], 0.0);
}

TEST(DriverTest, ASecureValueTooLargeForTheStoreIsRefusedAndTheRestKeepsFlushing) {
  const std::string args = "--data-dir " + FreshDataDir("driver-huge");
  // The value is 17 * 1048576 = 17825792 characters long, so the command is built as an object and
  // dumped to text.
  const json huge = {{"cmd", "prefs.set"},
                     {"store", "secure"},
                     {"key", "Note"},
                     {"type", "string"},
                     {"value", std::string(17u << 20, 'x')}};
  const DriverRun first = RunDriver(
      {huge.dump(),
       R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":9999})",
       R"({"cmd":"prefs.flush"})"},
      args);
  ASSERT_EQ(first.replies.size(), 3u) << first.stderrText;
  EXPECT_EQ(first.replies[0]["ok"], false);
  EXPECT_NE(first.replies[0].value("error", "").find("'value'"), std::string::npos);
  // Had the huge value been kept in memory, this flush would have to write it. Success, with 9999
  // found by the next process, shows that the refusal came before the value entered the store.
  EXPECT_EQ(first.replies[2]["ok"], true) << first.replies[2].dump();
  const DriverRun second =
      RunDriver({R"({"cmd":"prefs.get","store":"secure","key":"MainMoney","type":"int"})"}, args);
  ASSERT_EQ(second.replies.size(), 1u) << second.stderrText;
  EXPECT_EQ(second.replies[0]["value"], 9999);
}

TEST(DriverTest, BadOptionsAreRefusedWithAMessage) {
  // No commands are given: the options alone must end the process, with a message that names the
  // bad one.
  const DriverRun run = RunDriver({}, "--frame-dt 0");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.stderrText.find("--frame-dt"), std::string::npos);
}

}  // namespace
}  // namespace gh::test
