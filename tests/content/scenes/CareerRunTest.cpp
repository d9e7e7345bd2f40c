/*
 * Plays one career purchase and run from the lobby to the payout, checking the wallet at each
 * stage. Buttons are pressed by path and simulated time is then run, so scene changes and driving
 * happen through the engine's frames. The wallet is process-wide state shared by the lobby and the
 * run, which is why one balance can be followed across both scenes.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/scenes/drive/CareerPanelBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "profile/PlayerWallet.h"
#include "session/CareerPanel.h"
#include "session/GameCanvas.h"
#include "session/GameFinish.h"
#include "session/ScoreCounter.h"
#include "support/ContentFixture.h"

namespace gh {
namespace {

// The game's content, plus a lobby holding just the career panel (built as the game's
// lobby builds it) and the coin display; leaving the run goes to the game's own lobby.
class CareerRunTest : public test::ContentFixture {
 protected:
  // The base set-up goes first: it resets the wallet and run state and registers the game's
  // scenes. The small lobby is then added beside them and built when it is loaded by name.
  void SetUp() override {
    ContentFixture::SetUp();
    engine_.AddScene("CareerLobby", [](Scene& s) {
      Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
      Text& coins = *UIFactory::CreateText(s, "MainMoneyText", &canvas, "0").GetComponent<Text>();
      BuildCareerPanel(s, {&canvas, &coins});
    });
  }
  Scene& Active() { return *engine_.ActiveScene(); }
  // False when the path finds nothing, when the object has no button, or when the button itself
  // reports failure, so one assertion covers all three.
  bool Press(const char* path) {
    Object* o = Active().Find(path);
    return o && o->GetComponent<Button>() && o->GetComponent<Button>()->Press();
  }
};

TEST_F(CareerRunTest, UnlockTheMountainDriveThroughTrafficAndGetPaid) {
  // Enough for the 80000 price with 20000 left over, so the charge shows clearly in the balance.
  PlayerWallet::MainMoney = 100000;
  engine_.LoadScene("CareerLobby");
  Run(0.1);
  ASSERT_TRUE(Active().Find("ClosedMountain")->ActiveSelf());
  ASSERT_TRUE(Press("MountainCard"));
  EXPECT_TRUE(Active().Find("OpenLocation")->ActiveSelf());
  EXPECT_EQ(Active().Find("Yes_OpenLocation")->GetComponent<Text>()->text, "YES. 80000");
  ASSERT_TRUE(Press("YesButton"));
  EXPECT_EQ(PlayerWallet::MainMoney, 20000);
  EXPECT_EQ(Active().Find("MainMoneyText")->GetComponent<Text>()->text, "20000");
  EXPECT_TRUE(Active().Find("OpenedMountain")->ActiveSelf());
  // The same card is pressed twice: the first press offered the purchase, and this one, now that
  // the location is open, starts the run.
  ASSERT_TRUE(Press("MountainCard"));
  Run(2.6);
  ASSERT_EQ(Active().Name(), "Day_Greenlands");

  engine_.Require<VehicleRegistry>().SetScriptedInputs(VehicleInputs{.throttle = 1.f});
  Run(30.0);
  const ScoreCounter& counter = *Active().FindObjectOfType<ScoreCounter>();
  // Taken before the menu call ends the run, so the finish screen and the wallet are compared with
  // an independently added sum.
  const int earned = counter.Score + counter.ScoreFromDistance;
  EXPECT_GT(counter.ResultDistance, 0);
  Active().FindObjectOfType<GameCanvas>()->OnMenu();
  EXPECT_EQ(Active().FindObjectOfType<GameFinish>(true)->Score, earned);
  EXPECT_EQ(PlayerWallet::MainMoney, 20000 + earned);
  ASSERT_TRUE(Press("ContinueButton"));
  Run(1.6);
  EXPECT_EQ(Active().Name(), "Lobby");
  // The balance is checked again back in the lobby, so a second payment on leaving would fail
  // here.
  EXPECT_EQ(PlayerWallet::MainMoney, 100000 - 80000 + earned);
}

}  // namespace
}  // namespace gh
