/*
 * Checks how a finished run turns into money, kilometres and records, first as plain arithmetic in
 * RunSettlement::Of, then through the GameFinish panel in a loaded scene. A scene test seeds the
 * secure store if it needs to, loads a scene, writes figures into its ScoreCounter and calls
 * SaveAndLoad, which updates PlayerWallet and fills the panel. Seeds are written before the load
 * so that the wallet picks them up. Two tests then restart the device to see what reached the
 * file.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SessionFixture.h"
#include "platform/ui/Text.h"
#include "session/GameFinish.h"
#include "session/RunSettlement.h"
#include "session/ScoreCounter.h"

namespace gh::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// Kilometres come from the distance points alone, 700 to one and rounded down: 699 gives 0 and 700
// gives 1, while the last row's huge score with 100 distance points gives 0.
TEST(RunSettlementTest, EarningsKilometresAndBests) {
  struct Case {
    const char* what;
    // Filled in the order score, distance points, speed; a RunBests takes score, then speed.
    RunFigures run;
    RunBests stored;
    int earned, kilometres;
    bool newSpeed, newScore;
    RunBests after;
  };
  // A record must be beaten, not equalled: 180 against a stored 180 gives no speed trophy, while
  // 10 against 5 still gives the score one.
  const Case cases[] = {
      {"120 + 800", {120, 800, 150}, {0, 0}, 920, 1, true, true, {920, 150}},
      {"699 is no kilometre", {0, 699, 10}, {5000, 300}, 699, 0, false, false, {5000, 300}},
      {"700 is one", {0, 700, 10}, {5000, 300}, 700, 1, false, false, {5000, 300}},
      {"equal speed: no trophy", {10, 0, 180}, {5, 180}, 10, 0, false, true, {10, 180}},
      {"sum saturates", {kMax - 5, 100, 1}, {0, 0}, kMax, 0, true, true, {kMax, 1}},
  };
  for (const Case& c : cases) {
    const RunSettlement s = RunSettlement::Of(c.run, c.stored);
    EXPECT_EQ(s.earned, c.earned) << c.what;
    EXPECT_EQ(s.kilometres, c.kilometres) << c.what;
    EXPECT_EQ(s.newBestSpeed, c.newSpeed) << c.what;
    EXPECT_EQ(s.newBestScore, c.newScore) << c.what;
    EXPECT_EQ(s.bests.score, c.after.score) << c.what;
    EXPECT_EQ(s.bests.speed, c.after.speed) << c.what;
  }
}

// A driving scene with a results panel and a run counter holding scripted figures.
class GameFinishTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    for (const char* name : {"Day_Classic", "Day_Greenlands", "night_moderncity", "Drift Zone"})
      AddScene(name, [](Scene& s) {
        Object& manager = s.CreateObject("GameManager");
        manager.AddComponent<ScoreCounter>();
        Object& panel = s.CreateObject("GameFinish");
        GameFinish& finish = panel.AddComponent<GameFinish>();
        finish.ScoreCounter_Script = manager.GetComponent<ScoreCounter>();
        // The placeholder text stays where the panel writes nothing, so a test can tell an
        // untouched field from a filled one.
        for (const char* text : {"ScoreText", "TotalEarnedText", "DoubleEarnedText", "NetWorthText",
                                 "TotalDistanceText", "CurrentDistanceText", "MaxSpeedText",
                                 "BestMaxSpeedText", "BestScoreText"})
          s.CreateObject(text, &panel).AddComponent<Text>().text = "scene";
        finish.ScoreText = s.Find("ScoreText")->GetComponent<Text>();
        finish.TotalEarnedText = s.Find("TotalEarnedText")->GetComponent<Text>();
        finish.DoubleEarnedText = s.Find("DoubleEarnedText")->GetComponent<Text>();
        finish.NetWorthText = s.Find("NetWorthText")->GetComponent<Text>();
        finish.TotalDistanceText = s.Find("TotalDistanceText")->GetComponent<Text>();
        finish.CurrentDistanceText = s.Find("CurrentDistanceText")->GetComponent<Text>();
        finish.MaxSpeedText = s.Find("MaxSpeedText")->GetComponent<Text>();
        finish.BestMaxSpeedText = s.Find("BestMaxSpeedText")->GetComponent<Text>();
        finish.BestScoreText = s.Find("BestScoreText")->GetComponent<Text>();
        // The cups start hidden and the double panel shown, so a record or a doubling has to
        // change them. The std::string makes this a comparison of characters, not of pointers.
        for (const char* cup : {"SpeedCup", "ScoreCup", "DoublePanel"})
          s.CreateObject(cup, &panel).SetActive(cup == std::string("DoublePanel"));
        finish.SpeedCup = s.Find("SpeedCup");
        finish.ScoreCup = s.Find("ScoreCup");
        finish.DoublePanel = s.Find("DoublePanel");
        for (int i = 0; i < 3; ++i) {
          finish.NamesOfLocations.push_back(&s.CreateObject("Name" + std::to_string(i), &panel));
          finish.PicturesOfLocations.push_back(&s.CreateObject("Pic" + std::to_string(i), &panel));
        }
      });
  }

  // Load runs one frame and the figures are written after it, with no further frame before
  // SaveAndLoad, so the counter cannot change them in between. The returned panel belongs to the
  // scene just loaded.
  GameFinish& Settle(const std::string& scene, int score, int scoreFromDistance, int speed) {
    Load(scene);
    ScoreCounter& counter = *ActiveScene().FindObjectOfType<ScoreCounter>();
    counter.Score = score;
    counter.ScoreFromDistance = scoreFromDistance;
    counter.MaxSpeed = speed;
    GameFinish& finish = *ActiveScene().FindObjectOfType<GameFinish>();
    finish.SaveAndLoad();
    return finish;
  }
  std::string TextOf(const char* name) {
    return ActiveScene().Find(name)->GetComponent<Text>()->text;
  }
  bool Shown(const char* name) { return ActiveScene().Find(name)->ActiveSelf(); }
};

TEST_F(GameFinishTest, ACareerRunIsPaidAndStoredWithOneFlush) {
  // The run earns 120 + 800 = 920, so the wallet goes from 1000 to 1920; its one kilometre takes
  // the location from 4 to 5.
  Secure().SetInt("MainMoney", 1000);
  Secure().SetInt("ClasicDistance", 4);
  GameFinish& finish = Settle("Day_Classic", 120, 800, 150);
  EXPECT_EQ(finish.Score, 920);
  EXPECT_EQ(PlayerWallet::MainMoney, 1920);
  EXPECT_EQ(TextOf("ScoreText"), "920");
  EXPECT_EQ(TextOf("TotalEarnedText"), "920");
  EXPECT_EQ(TextOf("DoubleEarnedText"), "1840");
  EXPECT_EQ(TextOf("NetWorthText"), "1920");
  EXPECT_EQ(TextOf("TotalDistanceText"), "1 km");
  EXPECT_EQ(TextOf("CurrentDistanceText"), "5 km");
  EXPECT_EQ(TextOf("MaxSpeedText"), "150 KM/H");
  EXPECT_EQ(TextOf("BestMaxSpeedText"), "150 KM/H");
  EXPECT_EQ(TextOf("BestScoreText"), "920");
  EXPECT_TRUE(Shown("SpeedCup"));
  EXPECT_TRUE(Shown("ScoreCup"));
  EXPECT_TRUE(Shown("Name0"));
  EXPECT_FALSE(Shown("Name1"));
  EXPECT_TRUE(Shown("Pic0"));

  // Pressing leave again (or restart during the fade) pays nothing more.
  finish.SaveAndLoad();
  EXPECT_EQ(PlayerWallet::MainMoney, 1920);

  Restart();  // killed: only what was flushed survives
  // These read the store itself, not PlayerWallet, so they show that the values were written and
  // not merely held in memory.
  EXPECT_EQ(Secure().GetInt("MainMoney"), 1920);
  EXPECT_EQ(Secure().GetInt("TotalDistance"), 1);
  EXPECT_EQ(Secure().GetInt("ClasicDistance"), 5);
  EXPECT_EQ(Secure().GetInt("BestScore"), 920);
  EXPECT_EQ(Secure().GetInt("BestSpeed"), 150);
}

TEST_F(GameFinishTest, OtherScenesPayCoinsAndTotalButNoLocationRecord) {
  Settle("Drift Zone", 0, 1400, 90);
  // With no stored MainMoney a profile starts at 3500 coins; the 1400 distance points add 1400
  // coins and 1400 / 700 = 2 km.
  EXPECT_EQ(PlayerWallet::MainMoney, 3500 + 1400);
  EXPECT_EQ(PlayerWallet::TotalDistance, 2);
  EXPECT_EQ(
      PlayerWallet::ClasicDistance + PlayerWallet::MountainDistance + PlayerWallet::NyNighyDistance,
      0);
  EXPECT_EQ(TextOf("CurrentDistanceText"), "scene");
  EXPECT_TRUE(Shown("Name0") && Shown("Name1") && Shown("Name2"));  // as the scene has them
}

TEST_F(GameFinishTest, BestsAreSharedByTheLocations) {
  Settle("Day_Greenlands", 5000, 0, 200);
  EXPECT_EQ(PlayerWallet::MountainDistance, 0);
  GameFinish& classic = Settle("Day_Classic", 10, 0, 180);
  EXPECT_EQ(TextOf("BestScoreText"), "5000");
  EXPECT_EQ(TextOf("BestMaxSpeedText"), "200 KM/H");
  // The second load builds new cups, hidden at first, and 10 points at 180 KM/H beat neither
  // record, so they stay hidden.
  EXPECT_FALSE(Shown("SpeedCup"));
  EXPECT_FALSE(Shown("ScoreCup"));
  EXPECT_EQ(classic.LastSettlement().bests.score, 5000);
}

TEST_F(GameFinishTest, DoublingCreditsTheFirstEarningsOnceMore) {
  GameFinish& finish = Settle("Day_Classic", 120, 800, 100);
  // Adds the run's 920 a second time: the wallet goes from 4420 to 5340.
  finish.OnDoubleEarned();
  EXPECT_EQ(finish.Score, 1840);
  EXPECT_EQ(TextOf("TotalEarnedText"), "1840");
  EXPECT_EQ(PlayerWallet::MainMoney, 3500 + 2 * 920);
  EXPECT_EQ(TextOf("NetWorthText"), std::to_string(3500 + 2 * 920));
  EXPECT_FALSE(Shown("DoublePanel"));
  finish.OnDoubleEarned();  // once only
  EXPECT_EQ(PlayerWallet::MainMoney, 3500 + 2 * 920);
  Restart();
  EXPECT_EQ(Secure().GetInt("MainMoney"), 3500 + 2 * 920);
}

TEST_F(GameFinishTest, NearTheLimitSumsStopAtTheMaximum) {
  Secure().SetInt("MainMoney", kMax - 1000);
  // kMax / 2 + 10 is 1073741833. Added to a wallet 1000 below the limit it passes kMax, and
  // doubled it is 19 above it, so both results are capped.
  GameFinish& finish = Settle("Day_Classic", kMax / 2 + 10, 0, 100);
  EXPECT_EQ(PlayerWallet::MainMoney, kMax);
  EXPECT_EQ(TextOf("DoubleEarnedText"), std::to_string(kMax));  // Score x 2 saturates
  // Emptying the wallet makes the second credit visible, since a full one would stay at kMax.
  // Paying the capped Score minus the first earnings would give 1073741814, 19 coins too few.
  PlayerWallet::MainMoney = 0;
  finish.OnDoubleEarned();
  EXPECT_EQ(finish.Score, kMax);
  EXPECT_EQ(PlayerWallet::MainMoney, kMax / 2 + 10);  // exactly the first earnings again
}

TEST_F(GameFinishTest, DoublingBeforeTheRunIsSettledDoesNothing) {
  Load("Day_Classic");
  GameFinish& finish = *ActiveScene().FindObjectOfType<GameFinish>();
  // SaveAndLoad has not run, so there are no earnings to double.
  finish.OnDoubleEarned();
  EXPECT_EQ(PlayerWallet::MainMoney, 3500);
  EXPECT_EQ(finish.Score, 0);
}

}  // namespace
}  // namespace gh::test
