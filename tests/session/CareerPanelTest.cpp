/*
 * Builds a small lobby in code and drives the career panel through its public handlers, then
 * checks visibility, texts, stored keys and the wallet. BuildLobby wires the panel's fields to
 * named objects, and the helpers look those objects up again by name, so the strings in both
 * places must agree. Each test puts its starting state in place before it loads the lobby. Restart
 * plays the process being killed and started anew, which separates what was stored from what lived
 * only in memory.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "session/CareerPanel.h"

namespace gh::test {
namespace {

// A lobby holding the career panel with every badge, the confirmation, the switches, the
// loading panel and the coin display; the three locations are in the build list.
class CareerPanelTest : public SessionFixture {
 protected:
  void RegisterScenes() override {
    AddScene("Lobby", [this](Scene& s) { BuildLobby(s); });
    // Empty scenes are enough for the locations, since the tests look only at the name of the
    // active scene.
    for (const char* name : {"Day_Classic", "Day_Greenlands", "night_moderncity"})
      AddScene(name, [](Scene&) {});
  }
  void BuildLobby(Scene& s) {
    Object& root = s.CreateObject("CareerPanel");
    CareerPanel& panel = root.AddComponent<CareerPanel>();
    auto object = [&](const char* name, bool active) {
      Object& o = s.CreateObject(name, &root);
      o.SetActive(active);
      return &o;
    };
    panel.OpenedMountain = object("OpenedMountain", false);
    panel.ClosedMountain = object("ClosedMountain", true);
    panel.OpenedNightNY = object("OpenedNightNY", false);
    panel.ClosedNightNy = object("ClosedNightNy", true);
    // Online starts out closed here, like the two priced locations, so the first-visit test can
    // see the panel itself open it.
    panel.OpenedMultiplayer = object("OpenedMultiplayer", false);
    panel.ClosedMultiplayer = object("ClosedMultiplayer", true);
    panel.New_Mountain = object("New_Mountain", false);
    panel.New_NightNy = object("New_NightNy", false);
    panel.New_Multiplayer = object("New_Multiplayer", false);
    panel.Selected_Classic = object("Selected_Classic", false);
    panel.Selected_Mountain = object("Selected_Mountain", false);
    panel.OpenLocation = object("OpenLocation", false);
    panel.Yes_OpenLocation = &s.CreateObject("Yes_OpenLocation", &root).AddComponent<Text>();
    panel.FreeDrive_Toogle = &s.CreateObject("FreeDrive_Toogle", &root).AddComponent<Toggle>();
    panel.NoTraffic_Toogle = &s.CreateObject("NoTraffic_Toogle", &root).AddComponent<Toggle>();
    panel.CarName = &s.CreateObject("CarName", &root).AddComponent<Text>();
    Object& loading = s.CreateObject("LoadingPanel");
    loading.AddComponent<CanvasGroup>();
    loading.SetActive(false);
    panel.LoadingPanel = &loading;
    Button& multi = s.CreateObject("MultiplayerBtn").AddComponent<Button>();
    // The count lives in the fixture, so it shows whether OnMultiplayer passed the press on to
    // this button's listeners.
    multi.onClick.AddListener([this] { ++multiplayerPresses_; });
    panel.MultiplayerBtn = &multi;
    // No panel field is set to this text. The unlock test reads the new balance from it by name.
    s.CreateObject("MainMoneyText").AddComponent<Text>();
  }
  CareerPanel& Panel() { return *ActiveScene().FindObjectOfType<CareerPanel>(true); }
  // The name must belong to an object of the active scene, because the result of Find is used
  // without a check.
  bool Shown(const char* name) { return ActiveScene().Find(name)->ActiveSelf(); }
  std::string TextOf(const char* name) {
    return ActiveScene().Find(name)->GetComponent<Text>()->text;
  }
  Toggle& Switch(const char* name) { return *ActiveScene().Find(name)->GetComponent<Toggle>(); }

  int multiplayerPresses_ = 0;
};

// The store holds only the selected car, so the missing location keys have to read as locked.
TEST_F(CareerPanelTest, AFirstVisitShowsTheTwoLockedLocationsClosedAndOnlineOpen) {
  Secure().SetInt("Selected_Car", 2);
  Load("Lobby");
  EXPECT_TRUE(Shown("ClosedMountain"));
  EXPECT_FALSE(Shown("OpenedMountain"));
  EXPECT_TRUE(Shown("ClosedNightNy"));
  EXPECT_FALSE(Shown("ClosedMultiplayer"));
  EXPECT_TRUE(Shown("OpenedMultiplayer"));
  EXPECT_TRUE(Shown("New_Multiplayer"));
  EXPECT_EQ(TextOf("CarName"), "Car2");
  Panel().OnMultiplayer();
  EXPECT_EQ(multiplayerPresses_, 1);
}

TEST_F(CareerPanelTest, UnlocksNeedTheWholePriceAndLastAcrossRestarts) {
  struct Case {
    const char* what;
    int which;  // 1 mountain, 2 night city
    int balance;
    bool unlocked;
    int balanceAfter;
  };
  // Order matters within a location. Flushed keys survive Restart, so a refused purchase has to
  // come before the paid one: after the second case "Mountain" stays 1 and would open without a
  // purchase.
  const Case cases[] = {
      {"mountain, one coin short", 1, 79999, false, 79999},
      {"mountain, exactly the price", 1, 80000, true, 0},
      {"night city, one coin short", 2, 149999, false, 149999},
      {"night city, more than enough", 2, 200000, true, 50000},
  };
  for (const Case& c : cases) {
    Restart();
    // Set after Restart and before Load, so that the panel starts with this case's balance.
    PlayerWallet::MainMoney = c.balance;
    Load("Lobby");
    // A locked location only opens the confirmation. Nothing is paid until OnYes_Location.
    c.which == 1 ? Panel().OnMountain() : Panel().OnNightNY();
    EXPECT_TRUE(Shown("OpenLocation")) << c.what;
    EXPECT_EQ(TextOf("Yes_OpenLocation"), c.which == 1 ? "YES. 80000" : "YES. 150000") << c.what;
    Panel().OnYes_Location();
    // The confirmation closes after a refused purchase as well as a paid one.
    EXPECT_FALSE(Shown("OpenLocation")) << c.what;
    EXPECT_EQ(PlayerWallet::MainMoney, c.balanceAfter) << c.what;
    const char* key = c.which == 1 ? "Mountain" : "NightNY";
    EXPECT_EQ(Secure().GetInt(key), c.unlocked ? 1 : 0) << c.what;
    EXPECT_EQ(Shown(c.which == 1 ? "OpenedMountain" : "OpenedNightNY"), c.unlocked) << c.what;
    if (c.unlocked) {
      EXPECT_EQ(TextOf("MainMoneyText"), std::to_string(c.balanceAfter)) << c.what;
    }
    Restart();  // killed after the unlock: the balance's flush carried it
    EXPECT_EQ(Secure().GetInt(key), c.unlocked ? 1 : 0) << c.what;
    if (c.unlocked) {
      EXPECT_EQ(Secure().GetInt("MainMoney"), c.balanceAfter) << c.what;
    }
  }
}

// A stored 1 skips the confirmation and goes straight to loading. The change of scene has to fall
// between 2.15 s and 2.35 s of running time.
TEST_F(CareerPanelTest, AnUnlockedLocationLoadsNoSoonerThanAfterTheFade) {
  Secure().SetInt("Mountain", 1);
  Load("Lobby");
  Panel().OnMountain();
  EXPECT_TRUE(Shown("Selected_Mountain"));
  EXPECT_FALSE(Shown("OpenLocation"));
  Run(2.15);
  EXPECT_EQ(ActiveScene().Name(), "Lobby");
  EXPECT_TRUE(Shown("LoadingPanel"));
  Run(0.2);
  EXPECT_EQ(ActiveScene().Name(), "Day_Greenlands");
  EXPECT_FALSE(CareerPanel::isOnlineGame(GetEngine()));
}

TEST_F(CareerPanelTest, TheSwitchesKeepACareerRunWithTraffic) {
  struct Case {
    const char* what;
    // noTraffic is 1 when traffic is on and 0 when it is off.
    int freeDrive, noTraffic;  // at the start
    const char* tapped;        // the switch the player taps
    int freeDriveAfter, noTrafficAfter;
  };
  // The pair 0, 0 must not arise, as a career run has traffic. From 0, 1 a tap on the traffic
  // switch gives 1, 0 by turning free drive on; from 1, 0 a tap on free drive gives 0, 1 by
  // bringing traffic back.
  const Case cases[] = {
      {"free drive on", 0, 1, "FreeDrive_Toogle", 1, 1},
      {"traffic off while free drive is off", 0, 1, "NoTraffic_Toogle", 1, 0},
      {"free drive off while traffic is off", 1, 0, "FreeDrive_Toogle", 0, 1},
      {"traffic back on", 1, 0, "NoTraffic_Toogle", 1, 1},
  };
  for (const Case& c : cases) {
    Restart();
    // These return references, so the start state is written through them. It has to follow
    // Restart, which puts them back to 0 and 1.
    CareerPanel::FreeDrive(GetEngine()) = c.freeDrive;
    CareerPanel::NoTraffic(GetEngine()) = c.noTraffic;
    Load("Lobby");
    EXPECT_EQ(Switch("FreeDrive_Toogle").IsOn(), c.freeDrive == 1) << c.what;
    EXPECT_EQ(Switch("NoTraffic_Toogle").IsOn(), c.noTraffic == 1) << c.what;
    Toggle& tapped = Switch(c.tapped);
    tapped.SetIsOn(!tapped.IsOn());
    EXPECT_EQ(CareerPanel::FreeDrive(GetEngine()), c.freeDriveAfter) << c.what;
    EXPECT_EQ(CareerPanel::NoTraffic(GetEngine()), c.noTrafficAfter) << c.what;
    // Both switches are compared, since a tap on one may have to move the other.
    EXPECT_EQ(Switch("FreeDrive_Toogle").IsOn(), c.freeDriveAfter == 1) << c.what;
    EXPECT_EQ(Switch("NoTraffic_Toogle").IsOn(), c.noTrafficAfter == 1) << c.what;
  }
  Restart();  // a new process: a career run with traffic, whatever was chosen
  EXPECT_EQ(CareerPanel::FreeDrive(GetEngine()), 0);
  EXPECT_EQ(CareerPanel::NoTraffic(GetEngine()), 1);
}

}  // namespace
}  // namespace gh::test
