/*
 * Runs the game's lobby on a simulated device and checks what the player sees against what the two
 * preference stores hold. Boot starts the game and runs the first lobby frame; Restart starts it
 * again from the same files, so a value seen after it must have reached the disk. Between them the
 * tests call the lobby, garage and screen manager directly or press buttons and the Escape key.
 * The cases cover the first start, the rating prompt, paging through cars, the garage and studio
 * sets, damaged or out-of-range stored data, and the daily gift.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "lobby/LobbyPanels.h"
#include "lobby/UIManager.h"
#include "lobby/UIScreen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "profile/StarterSettings.h"
#include "settings/Settings.h"
#include "support/LogWatch.h"

namespace gh::test {
namespace {

using LobbyTest = LobbyFixture;

TEST_F(LobbyTest, AFreshInstallShowsTheStartingWalletCarAndFirstStartPanel) {
  Boot();
  EXPECT_EQ(TextAt("MainMoneyText"), "3500");
  for (const char* display :
       {"TotalDistanceText", "ClassicDistanceText", "MountaindistanceText", "NYnightDistanceText"})
    EXPECT_EQ(TextAt(display), "0 km") << display;
  EXPECT_TRUE(Find("StarterSettingPanel").ActiveInHierarchy());
  EXPECT_EQ(Garage().CarIndex, 0);
  EXPECT_EQ(CarOnShow(), "Civetta");
  const AllVehicles& catalogue = AllVehicles::Instance(GetEngine());
  // On a fresh install no car has to be bought: the whole catalogue already counts as owned.
  for (const AllVehiclesDatas& car : catalogue.Data)
    EXPECT_TRUE(car.isBought(GetEngine())) << car.vehicleName;
  EXPECT_FALSE(Find("RateGamePanel").ActiveSelf());
}

TEST_F(LobbyTest, CompletingTheProfileReloadsTheLobbyWithoutThePanel) {
  Boot();
  Find("AgeField").GetComponent<InputField>()->SetText("17");
  Find("StarterSettingPanel").GetComponent<StarterSettings>()->OnAgeNext();
  Find("NameField").GetComponent<InputField>()->SetText("Nightowl");
  Frames(2);
  ASSERT_TRUE(Find("NextBtn2").ActiveInHierarchy());
  ASSERT_TRUE(Find("NextBtn2").GetComponent<Button>()->Press());
  Frame();
  EXPECT_FALSE(Find("StarterSettingPanel").ActiveSelf());
  EXPECT_EQ(Plain().GetString("Name"), "Nightowl");
  EXPECT_EQ(Plain().GetInt("Age"), 17);
  // Boot made the first lobby start and the reload after the profile makes the second.
  EXPECT_EQ(Lobby().LobbyCounter, 2);  // the reload counts as a lobby start
}

TEST_F(LobbyTest, TheRatingPromptComesOnEveryThirdStartUntilRated) {
  const bool expected[] = {false, false, true, false, false, true};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // Only the first pass boots a fresh device; the later ones restart it, so the stored counter
    // carries on from start to start.
    i == 0 ? Boot() : Restart();
    EXPECT_EQ(Find("RateGamePanel").ActiveSelf(), expected[i]) << "start " << i + 1;
  }
  Lobby().OnRate();
  EXPECT_EQ(GetEngine().OpenedURLs().size(), 1u);
  EXPECT_EQ(Plain().GetInt("RateGame"), 1);
  // Read after rating: from here on restarts must neither show the prompt nor move the stored
  // counter.
  const int counter = Plain().GetInt("LobbyCounter");
  for (int i = 0; i < 3; ++i) {
    Restart();
    EXPECT_FALSE(Find("RateGamePanel").ActiveSelf());
  }
  EXPECT_EQ(Plain().GetInt("LobbyCounter"), counter);
}

TEST_F(LobbyTest, PagingSelectsAtOnceAndStopsAtBothEnds) {
  Boot();
  CarManager& garage = Garage();
  garage.OnPrev();  // already first
  EXPECT_EQ(garage.CarIndex, 0);
  garage.OnNext();
  EXPECT_EQ(garage.CarIndex, 1);
  EXPECT_EQ(Secure().GetInt("Selected_Car"), 1);
  EXPECT_EQ(CarOnShow(), "Pico_GT");
  EXPECT_EQ(TextAt("garageScreen/CarNameText"), "Pico GT");
  const int last = AllVehicles::Instance(GetEngine()).Count() - 1;
  // Jumps to the end without paging through the catalogue: spawn the car, set the index to match,
  // then let NextAndPrev bring the rest in line.
  garage.CarInstantiation(last);
  garage.CarIndex = last;
  garage.NextAndPrev();
  // Kept to compare identity: a respawn of the same model would have the same name but be another
  // object.
  const Object* shown = garage.THECAR.Get();
  garage.OnNext();  // already last: no respawn, the selection stays
  EXPECT_EQ(garage.CarIndex, last);
  EXPECT_EQ(garage.THECAR.Get(), shown);
  EXPECT_EQ(Secure().GetInt("Selected_Car"), last);
}

TEST_F(LobbyTest, AOneCarCatalogueNeverPages) {
  // Must be set before Boot, which hands the catalogue to the engine's resources while starting.
  // With one car the first index is also the last, so both directions have nowhere to go.
  catalogue_ = [] {
    auto one = std::make_shared<AllVehicles>();
    one->Data.push_back({"Vehicles/Civetta", 0, 0, 0, VehicleCategory::Hatchback,
                         VehicleKmPrice::All, 1.f, "Solo"});
    return one;
  };
  Boot();
  const Object* shown = Garage().THECAR.Get();
  ASSERT_NE(shown, nullptr);
  Garage().OnNext();
  Garage().OnPrev();
  EXPECT_EQ(Garage().THECAR.Get(), shown);
  EXPECT_EQ(Garage().CarIndex, 0);
}

TEST_F(LobbyTest, AnUnknownStoredSelectionShowsNoCarAndPagesIntoTheCatalogue) {
  struct Case {
    int stored;
    bool next;
    int landsOn;
  };
  Boot();
  const int count = AllVehicles::Instance(GetEngine()).Count();
  // Paging from an index outside the catalogue lands on the nearest end, whichever way the player
  // pages: 99 goes to the last car and -4 to the first. The value count is the smallest index past
  // the end.
  const Case cases[] = {{99, true, count - 1},
                        {99, false, count - 1},
                        {-4, true, 0},
                        {-4, false, 0},
                        {count, true, count - 1}};
  for (const Case& c : cases) {
    Secure().SetInt("Selected_Car", c.stored);
    // Writes the bad index out, since the restart keeps the files but not the process.
    Secure().Flush();
    Restart();
    EXPECT_EQ(Garage().THECAR.Get(), nullptr) << c.stored;
    EXPECT_EQ(Garage().CarIndex, c.stored);
    Lobby().OnGarage();  // refreshing the controls must not index outside
    EXPECT_FALSE(Find("StudioButton").ActiveSelf());
    EXPECT_FALSE(Find("NextButton").GetComponent<Button>()->interactable);
    // Showing the garage does not repair the stored index; only the paging below replaces it with
    // a valid one.
    EXPECT_EQ(Secure().GetInt("Selected_Car"), c.stored);
    c.next ? Garage().OnNext() : Garage().OnPrev();
    EXPECT_EQ(Garage().CarIndex, c.landsOn) << c.stored;
    EXPECT_NE(Garage().THECAR.Get(), nullptr) << c.stored;
    EXPECT_TRUE(Find("NextButton").GetComponent<Button>()->interactable);
    EXPECT_EQ(Secure().GetInt("Selected_Car"), c.landsOn);
  }
}

TEST_F(LobbyTest, BackToTheGarageRestoresTheGarageSet) {
  Boot();
  Frames(2);
  UIManager& stack = *UIManager::Instance(GetEngine());
  // At level 2 the studio also swaps the reflection objects; at level 1, tested further down, it
  // leaves them as they are.
  Lobby().Settings_Script->Graphic = 2;
  // Two separate steps: opening the screen records the garage screen as the way back, and OnStudio
  // swaps the set, sky and fog.
  stack.OpenScreen(Find("StudioScreen").GetComponent<UIScreen>());
  Lobby().OnStudio();
  RenderSettings& look = GetScene().System<RenderSettings>();
  EXPECT_TRUE(look.Fog());
  EXPECT_FLOAT_EQ(look.FogStartDistance(), 10.f);
  EXPECT_FLOAT_EQ(look.FogEndDistance(), 25.f);
  EXPECT_EQ(look.Skybox(), Lobby().Sky2);
  EXPECT_TRUE(Find("StudioSet").ActiveSelf());
  EXPECT_FALSE(Find("GarageSet").ActiveSelf());
  EXPECT_TRUE(Find("ReflectionStudio").ActiveSelf());
  Garage().THECAR->SetName("Moved away");  // so a fresh spawn is visible

  GetEngine().Require<Input>().TapKey(Key::Escape);
  Frame();
  EXPECT_EQ(stack.currentActiveScreen.Get(), Find("garageScreen").GetComponent<UIScreen>());
  EXPECT_FALSE(look.Fog());
  EXPECT_EQ(look.Skybox(), Lobby().Sky1);
  EXPECT_TRUE(Find("GarageSet").ActiveSelf());
  EXPECT_FALSE(Find("StudioSet").ActiveSelf());
  EXPECT_TRUE(Find("ReflectionGarage").ActiveSelf());
  EXPECT_FALSE(Find("ReflectionStudio").ActiveSelf());
  EXPECT_EQ(CarOnShow(), "Civetta");
  EXPECT_TRUE(Find("CarsProperties").ActiveSelf());
}

TEST_F(LobbyTest, AtLowGraphicsTheStudioLeavesTheReflectionsAlone) {
  Boot();
  Lobby().Settings_Script->Graphic = 1;
  // The upgrade screen uses the same studio set, so it follows the same rule for reflections.
  Lobby().OnUpgrade();
  EXPECT_TRUE(Find("ReflectionGarage").ActiveSelf());
  EXPECT_FALSE(Find("ReflectionStudio").ActiveSelf());
  EXPECT_TRUE(Find("StudioSet").ActiveSelf());
}

TEST_F(LobbyTest, BackOnAScreenNotBackedByTheGarageLeavesTheSetAlone) {
  Boot();
  Frames(2);
  UIManager& stack = *UIManager::Instance(GetEngine());
  // Puts Settings between the garage and the studio, so that Back from the studio lands on
  // Settings. The garage set returns only when Back leads to the garage screen, hence studio set
  // and fog stay.
  stack.OpenScreen(Find("SettingsScreen").GetComponent<UIScreen>());
  stack.OpenScreen(Find("StudioScreen").GetComponent<UIScreen>());
  Lobby().OnStudio();
  GetEngine().Require<Input>().TapKey(Key::Escape);
  Frame();
  EXPECT_TRUE(Find("StudioSet").ActiveSelf());
  EXPECT_TRUE(GetScene().System<RenderSettings>().Fog());
}

TEST_F(LobbyTest, PausingOrResumingTheAppFlushesTheSecureStore) {
  Boot();
  Garage().OnNext();
  PlayerWallet::MainMoney = 4321;
  // Changes the store without a flush, so 4321 can survive the restart only if the pause writes it
  // out.
  Secure().SetInt("MainMoney", 4321);
  GetEngine().SetApplicationPaused(true);
  Restart();
  EXPECT_EQ(TextAt("MainMoneyText"), "4321");
  EXPECT_EQ(CarOnShow(), "Pico_GT");
}

TEST_F(LobbyTest, ADamagedSecureStoreStillGivesAWorkingLobby) {
  Boot();
  PlayerWallet::MainMoney = 4800;
  PlayerWallet::SaveMoeny(GetEngine());
  // Paging sits between the two saves: the first holds 4800 with Civetta selected, the second 4900
  // with Pico_GT. Falling back to the first must therefore bring back both its money and its car.
  Garage().OnNext();
  PlayerWallet::MainMoney = 4900;
  PlayerWallet::SaveMoeny(GetEngine());  // the 4800 store is now the last good copy
  // Starts watching before the restart, as the errors are logged while the damaged store is being
  // opened.
  LogWatch log;
  Bytes bytes = ReadBytes(Dir() / "secure.dat");
  ASSERT_GT(bytes.size(), 16u);
  // Flips bits in every seventh byte from the ninth on. XOR with a non-zero value changes each
  // byte it touches, and the size check above makes sure there are some to touch.
  for (std::size_t i = 8; i < bytes.size(); i += 7) bytes[i] ^= 0xa5;
  WriteBytes(Dir() / "secure.dat", bytes);
  Restart();
  EXPECT_EQ(TextAt("MainMoneyText"), "4800");
  EXPECT_EQ(CarOnShow(), "Civetta");  // the selection of the last good copy
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
  Garage().OnNext();  // and the garage goes on
  EXPECT_EQ(CarOnShow(), "Pico_GT");
}

// The daily gifts panel as the lobby sees it.
class FakeGifts : public Component, public IDailyGifts {
  GH_COMPONENT(FakeGifts)
 public:
  // True until the lobby clears it, which is how a gift is announced just once.
  bool fresh = true;
  bool TodayFirstTime() const override { return fresh; }
  void ClearTodayFirstTime() override { fresh = false; }
};

TEST_F(LobbyTest, ANewDailyGiftOpensTheGiftsPanelAfterASecond) {
  Boot();
  FakeGifts& gifts = GetScene().CreateObject("Gifts").AddComponent<FakeGifts>();
  Object& button = GetScene().CreateObject("Gifts_Button");
  int presses = 0;
  button.AddComponent<Button>().onClick.AddListener([&] { ++presses; });
  Lobby().Daily_Gifts_Script = &gifts;
  Lobby().Gifts_Button = button.GetComponent<Button>();
  Lobby().DailyGift();
  // 50 frames are about 0.83 s, still under the second; 12 more make 1.03 s and the press has
  // come.
  Frames(50);
  EXPECT_EQ(presses, 0);
  Frames(12);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(gifts.fresh);
  Lobby().DailyGift();  // not new any more
  // Waits longer than the delay, so a second press would have shown by now.
  Frames(70);
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace gh::test
