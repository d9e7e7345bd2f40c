/*
 * Builds a driving scene in code and runs it to check spawning, pausing, settling a run, the
 * arrangement for each kind of run and the smaller driving-screen parts. BuildDrivingScene joins
 * spawner, manager, counter, driving screen and results panel through their fields; the car
 * appears during Load and is reached through the vehicle registry. The CareerPanel values for free
 * drive, traffic and online play decide how the scene is arranged and how leaving it works.
 * Several parts act only after a delay, so tests call Run before they check them.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "platform/render/Camera.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "session/GameCanvas.h"
#include "session/GameCarInstantiation.h"
#include "session/GameFinish.h"
#include "session/GameManager.h"
#include "session/Lods_DriftZone.h"
#include "session/ScoreCounter.h"
#include "session/SpeedUi.h"
#include "session/TrafficAmount.h"

namespace gh::test {
namespace {

// A driving scene with everything the set-up needs: ground, spawn points, the set-up and
// counter object, traffic, the driving screen with its pause menu and results panel.
void BuildDrivingScene(Scene& s, int spawnPoints) {
  // The box is 1 high and centred at -0.5, which puts the road surface at y = 0.
  Object& ground = s.CreateObject("Ground");
  ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
  ground.AddComponent<BoxCollider>(glm::vec3(2000.f, 1.f, 2000.f));

  Object& cameraObject = s.CreateObject("MainCamera");
  cameraObject.SetTag("MainCamera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  // The far clip stays at this value except in free drive without traffic, where 1200 is expected.
  camera.SetFarClip(1000.f);
  cameraObject.AddComponent<VehicleCamera>();

  Object& traffic = s.CreateObject("TrafficSystem");
  Object& career = s.CreateObject("CareerOnly");
  Object& freeOnly = s.CreateObject("FreeDriveOnly");
  // Career objects start shown and free-drive objects hidden, so a free run has to change both.
  freeOnly.SetActive(false);
  // No field is set to these helmet objects. The first-person test checks them by name.
  for (const char* head :
       {"StreetDriverSDHelmet_LOD0", "StreetDriverSDHelmet_LOD1", "StreetDriverSDHelmet_LOD2"})
    s.CreateObject(head);

  Object& manager = s.CreateObject("GameManager");
  ScoreCounter& counter = manager.AddComponent<ScoreCounter>();
  counter.other = &s.CreateObject("DistanceMarker");
  GameManager& gm = manager.AddComponent<GameManager>();
  gm.MainGame_Objects = {&career};
  gm.FreeDrive_Objects = {&freeOnly};
  gm.Traffic = &traffic;
  gm.MainCamera = &camera;

  Object& spawner = s.CreateObject("GameCarInstantiation");
  GameCarInstantiation& cars = spawner.AddComponent<GameCarInstantiation>();
  // Four points stand at x = 0, 20, 40 and 60, far enough apart for the 0.5 tolerance in the spawn
  // test to single out one of them.
  for (int i = 0; i < spawnPoints; ++i) {
    Object& point = s.CreateObject("Spawn" + std::to_string(i));
    point.GetTransform().SetPosition({20.f * static_cast<float>(i), 0.3f, 0.f});
    cars.CarsPositions.push_back(&point);
  }
  Object& notice = s.CreateObject("NoCarNotice");
  notice.SetActive(false);
  cars.NoCarNotice = &notice;

  Object& canvas = s.CreateObject("GameCanvas");
  GameCanvas& gc = canvas.AddComponent<GameCanvas>();
  // No widgets are built, as the nitro test sets the boost value directly.
  gc.MobileButtons =
      &canvas.AddComponent<VehicleMobileButtons>(MobileButtonsSettings{.buildWidgets = false});
  for (const char* name : {"NosParticle", "NosBtnParticle", "NosBtnParticle2", "UnlimitedLives",
                           "RestartButton", "PauseMenu", "Hud"})
    s.CreateObject(name, &canvas);
  gc.NosParticle = s.Find("NosParticle");
  gc.NosBtnParticle = s.Find("NosBtnParticle");
  gc.NosBtnParticle2 = s.Find("NosBtnParticle2");
  gc.UnlimitedLives = s.Find("UnlimitedLives");
  gc.UnlimitedLives->SetActive(false);
  gc.RestartButton = s.Find("RestartButton");
  gc.PauseMenu = s.Find("PauseMenu");
  gc.Hud = s.Find("Hud");
  Object& loading = s.CreateObject("Loading", &canvas);
  loading.AddComponent<CanvasGroup>();
  loading.SetActive(false);
  gc.Loading = &loading;
  Object& results = s.CreateObject("GameFinish", &canvas);
  GameFinish& finish = results.AddComponent<GameFinish>();
  // The results panel gets the same counter that scores the run, so a score set on the counter by
  // a test is the score paid out.
  finish.ScoreCounter_Script = &counter;
  results.SetActive(false);
  gc.GameFinish_Script = &finish;
}

class DrivingSceneTest : public SessionFixture {
 protected:
  void RegisterScenes() override {
    AddScene("Lobby", [](Scene&) {});
    // Both scenes share one layout and differ only in name, so a difference in behaviour between
    // them comes from the name. The builder reads spawnPoints_ when the scene is built, not when
    // it is registered.
    for (const char* name : {"Day_Classic", "Drift Zone"})
      AddScene(name, [this](Scene& s) { BuildDrivingScene(s, spawnPoints_); });
  }
  // The true argument takes in components on inactive objects. The online test needs that, because
  // it asks for GameFinish while the results panel is still hidden.
  template <typename T>
  T& Find() {
    return *ActiveScene().FindObjectOfType<T>(true);
  }
  bool Shown(const char* name) { return ActiveScene().Find(name)->ActiveSelf(); }
  Object* Car() { return PlayerCar(); }
  // Gives null when no player vehicle is registered, as after an unknown selection. Tests that use
  // the result directly must have loaded a selection that spawns a car.
  Object* PlayerCar() {
    VehicleController* v = GetEngine().Require<VehicleRegistry>().PlayerVehicle();
    return v ? &v->GetObject() : nullptr;
  }
  float TimeScale() { return GetEngine().GetTime().TimeScale(); }

  int spawnPoints_ = 4;
};

TEST_F(DrivingSceneTest, TheSelectedCarStartsAtARandomSpawnPointRegisteredWithItsEngineOff) {
  Secure().SetInt("Selected_Car", 2);
  std::set<int> chosen;
  // If the picks are independent and even, 24 loads leave out at least one of the four points in
  // about 0.4 percent of runs (4 times 0.75 to the power 24).
  for (int run = 0; run < 24; ++run) {
    Load("Day_Classic");
    GameCarInstantiation& spawner = Find<GameCarInstantiation>();
    Object* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "Car2");
    EXPECT_EQ(spawner.THECAR.Get(), car);
    EXPECT_FALSE(car->GetComponent<VehicleController>()->EngineRunning());
    const glm::vec3 spawn = spawner.CarsPositions[spawner.randomPos]->GetTransform().Position();
    EXPECT_LT(glm::distance(car->GetTransform().Position(), spawn), 0.5f);
    chosen.insert(spawner.randomPos);
  }
  EXPECT_EQ(chosen.size(), 4u);
}

// No car answers to 42, so the notice has to appear and the handlers have to cope with a car that
// is not there.
TEST_F(DrivingSceneTest, AnUnknownSelectionSpawnsNoCarAndTheWayBackStillWorks) {
  Secure().SetInt("Selected_Car", 42);
  Load("Day_Classic");
  EXPECT_EQ(PlayerCar(), nullptr);
  EXPECT_TRUE(Shown("NoCarNotice"));
  // Gives the delayed car pick-ups time to run and find nothing.
  Run(1.0);
  Find<GameManager>().OnRespawn();
  Find<GameManager>().OnHorn();
  // Free drive is read when the player leaves, so setting it after the load still lets OnMenu go
  // to the lobby without the results panel.
  CareerPanel::FreeDrive(GetEngine()) = 1;
  Find<GameCanvas>().OnMenu();
  Run(1.5);
  EXPECT_EQ(ActiveScene().Name(), "Lobby");
}

TEST_F(DrivingSceneTest, PauseStopsTheRunAndSurvivesTheAppGoingAway) {
  Load("Day_Classic");
  // The counter takes up the car about half a second in. Without this wait the distance could not
  // change later, paused or not.
  Run(1.0);
  ScoreCounter& counter = Find<ScoreCounter>();
  ASSERT_TRUE(counter.CarInstansiated);
  GameCanvas& canvas = Find<GameCanvas>();
  canvas.OnPause();
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_TRUE(Shown("PauseMenu"));
  Car()->GetTransform().SetPosition({0.f, 0.3f, 50.f});  // it would count if steps ran
  const int before = counter.ResultDistance;
  // The app's own pause comes on top of the player's. Coming back must leave the time scale at 0,
  // since only OnResume ends the player's pause.
  GetEngine().SetApplicationPaused(true);
  Run(1.0);
  GetEngine().SetApplicationPaused(false);
  Run(1.0);
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_EQ(counter.ResultDistance, before);
  canvas.OnResume();
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_FALSE(Shown("PauseMenu"));
  // The car now stands 50 from the marker, which matches none of the spawn distances 0, 20, 40 and
  // 60, so the first step that runs crosses whole units and raises the figure.
  Run(0.1);
  EXPECT_GT(counter.ResultDistance, before);
}

TEST_F(DrivingSceneTest, TheAppGoingAwayFlushesTheStoreInEveryKindOfRun) {
  for (int freeDrive : {0, 1}) {
    Restart();
    CareerPanel::FreeDrive(GetEngine()) = freeDrive;
    Load("Day_Classic");
    Secure().SetInt("Selected_Car", 3);  // written, not yet flushed
    // Nothing else happens between the write and the kill, so going to the background is what has
    // to flush the store.
    GetEngine().SetApplicationPaused(true);
    Restart();  // killed in the background
    EXPECT_EQ(Secure().GetInt("Selected_Car"), 3) << "free drive " << freeDrive;
  }
}

TEST_F(DrivingSceneTest, LeavingACareerRunSettlesOnceShowsTheResultsThenGoes) {
  Load("Day_Classic");
  Run(1.0);
  ScoreCounter& counter = Find<ScoreCounter>();
  counter.Score = 500;
  GameCanvas& canvas = Find<GameCanvas>();
  canvas.OnPause();
  canvas.OnMenu();  // from the pause menu
  // Leaving from the pause menu has to start time again, or waits in scaled time would never end.
  EXPECT_EQ(TimeScale(), 1.f);
  // 3500 is the balance before the run. The score and the distance score are added to it, once.
  EXPECT_EQ(PlayerWallet::MainMoney, 3500 + 500 + counter.ScoreFromDistance);
  const int paid = PlayerWallet::MainMoney;
  EXPECT_TRUE(Shown("GameFinish"));
  EXPECT_FALSE(Shown("Hud"));
  EXPECT_FALSE(counter.Enabled());
  EXPECT_TRUE(Car()->GetComponent<VehicleController>()->Parked());
  // The run is already settled, so neither way of leaving may pay a second time.
  canvas.OnMenu();
  canvas.OnRestart();
  EXPECT_EQ(PlayerWallet::MainMoney, paid);
  Run(3.0);  // the panel stays up until the player goes on
  EXPECT_EQ(ActiveScene().Name(), "Day_Classic");
  canvas.OnContinue();
  canvas.OnContinue();
  EXPECT_EQ(PlayerWallet::MainMoney, paid);
  Run(1.15);  // 20 fade steps of at least 0.01 s, then 1 s
  EXPECT_EQ(ActiveScene().Name(), "Day_Classic");
  // 20 frames at 1/60 s take about 0.33 s, so with the 1 s wait the lobby comes at about 1.33 s,
  // between the 1.15 s and 1.55 s checks.
  Run(0.4);  // at 60 frames a second each fade step takes a frame
  EXPECT_EQ(ActiveScene().Name(), "Lobby");
  Restart();
  EXPECT_EQ(Secure().GetInt("MainMoney"), paid);
}

// Nothing is paid, so the balance stays at 3500 and its key is never written to the store.
TEST_F(DrivingSceneTest, RestartingFreeDriveReloadsWithoutSettling) {
  CareerPanel::FreeDrive(GetEngine()) = 1;
  Load("Day_Classic");
  Run(1.0);
  Find<GameCanvas>().OnRestart();
  EXPECT_FALSE(Shown("GameFinish"));
  // Longer than the 1.33 s or so that the fade and the wait take.
  Run(1.6);
  EXPECT_EQ(ActiveScene().Name(), "Day_Classic");
  EXPECT_EQ(ActiveScene().FindObjectOfType<GameCanvas>()->Target(), "");  // a fresh scene
  EXPECT_EQ(PlayerWallet::MainMoney, 3500);
  EXPECT_FALSE(Secure().HasKey("MainMoney"));
}

TEST_F(DrivingSceneTest, AnOnlineRoomHidesRestartAndLeavesStraightForTheLobby) {
  CareerPanel::isOnlineGame(GetEngine()) = true;
  Load("Day_Classic");
  EXPECT_FALSE(Shown("RestartButton"));
  EXPECT_EQ(ActiveScene().Find("TrafficSystem"), nullptr);
  EXPECT_EQ(ActiveScene().Find("CareerOnly"), nullptr);
  Run(1.0);
  Find<GameCanvas>().OnMenu();
  EXPECT_FALSE(Shown("GameFinish"));
  EXPECT_TRUE(Find<GameFinish>().Settled());  // FreeDrive 0: settled with the idle counter
  Run(1.6);
  EXPECT_EQ(ActiveScene().Name(), "Lobby");
  // The lobby has no camera, so the main camera must not go on naming the one from the scene just
  // left.
  EXPECT_EQ(Camera::Main(GetEngine()), nullptr);
}

TEST_F(DrivingSceneTest, TheRunKindArrangesTheScene) {
  struct Case {
    const char* what;
    int freeDrive, noTraffic;
    bool online;
    bool career, freeObjects, traffic, counter;
    float farClip;  // 1.5 s in
  };
  // As in the lobby, noTraffic 1 means traffic is on. The online room loses its traffic in spite
  // of that 1, because being online takes precedence over the switch.
  const Case cases[] = {
      {"career run", 0, 1, false, true, false, true, true, 1000.f},
      {"free drive with traffic", 1, 1, false, false, true, true, false, 1000.f},
      {"free drive without traffic", 1, 0, false, false, true, false, false, 1200.f},
      {"online room", 0, 1, true, false, true, false, false, 1000.f},
  };
  for (const Case& c : cases) {
    // All three values are set in each case because there is no Restart here, and they would
    // otherwise carry over from the case before.
    CareerPanel::FreeDrive(GetEngine()) = c.freeDrive;
    CareerPanel::NoTraffic(GetEngine()) = c.noTraffic;
    CareerPanel::isOnlineGame(GetEngine()) = c.online;
    Load("Day_Classic");
    Run(1.5);
    Scene& s = ActiveScene();
    // Find returns inactive objects too, as the FreeDriveOnly check relies on in a career run.
    // Null therefore means that the object was removed, not just hidden.
    EXPECT_EQ(s.Find("CareerOnly") != nullptr, c.career) << c.what;
    EXPECT_EQ(s.Find("FreeDriveOnly")->ActiveSelf(), c.freeObjects) << c.what;
    EXPECT_EQ(s.Find("TrafficSystem") != nullptr, c.traffic) << c.what;
    EXPECT_EQ(Find<ScoreCounter>().Enabled(), c.counter) << c.what;
    EXPECT_EQ(s.Find("MainCamera")->GetComponent<Camera>()->FarClip(), c.farClip) << c.what;
  }
}

TEST_F(DrivingSceneTest, TheHelmetHidesInFirstPersonAndTheDriftMapStreamsItsProps) {
  Load("Day_Classic");
  // Long enough for the manager to pick up the car, which happens after a delay.
  Run(0.6);
  EXPECT_TRUE(Find<GameManager>().isCarSpawned);
  EXPECT_EQ(Find<GameManager>().TheCar.Get(), Car());
  VehicleCamera& camera = Find<VehicleCamera>();
  camera.SetMode(CameraMode::FPS);
  // One frame is enough for the helmet to follow a change of camera mode.
  Run(1.0 / 60.0);
  EXPECT_FALSE(Shown("StreetDriverSDHelmet_LOD0"));
  EXPECT_FALSE(Shown("StreetDriverSDHelmet_LOD2"));
  camera.SetMode(CameraMode::TPS);
  Run(1.0 / 60.0);
  EXPECT_TRUE(Shown("StreetDriverSDHelmet_LOD1"));
  EXPECT_EQ(Car()->GetComponent<Lods_DriftZone>(), nullptr);

  Load("Drift Zone");
  // The drift component is added to the car between 0.4 s and 0.6 s, and only in the scene with
  // the drift map's name.
  Run(0.4);
  EXPECT_EQ(Car()->GetComponent<Lods_DriftZone>(), nullptr);
  Run(0.2);
  EXPECT_NE(Car()->GetComponent<Lods_DriftZone>(), nullptr);
}

// The limit is inclusive: 0.19 shows nothing and 0.2 shows all three effects.
TEST_F(DrivingSceneTest, NitroEffectsShowFromAFifthOfBoost) {
  Load("Day_Classic");
  VehicleMobileButtons& buttons = Find<VehicleMobileButtons>();
  buttons.SetBoost(0.19f);
  Run(0.1);
  EXPECT_FALSE(Shown("NosParticle"));
  EXPECT_TRUE(Shown("UnlimitedLives"));
  buttons.SetBoost(0.2f);
  Run(0.1);
  EXPECT_TRUE(Shown("NosParticle") && Shown("NosBtnParticle") && Shown("NosBtnParticle2"));
  // The boost is still 0.2, so it is this flag alone that hides the second button effect.
  Find<GameCanvas>().ISComputer = true;
  Run(0.1);
  EXPECT_FALSE(Shown("NosBtnParticle2"));
}

// The length counts the characters already there: 1 needs "00" and 2 needs "0" to fill three
// places. A full three gives a single space, not an empty string, and 4 gives null.
TEST(SpeedUiTest, FadedZerosFillThreePlaces) {
  const std::pair<std::size_t, const char*> cases[] = {{1, "00"}, {2, "0"}, {3, " "}, {4, nullptr}};
  for (const auto& [length, padding] : cases) {
    const char* got = speedUi::Padding(length);
    if (!padding)
      EXPECT_EQ(got, nullptr);
    else
      EXPECT_STREQ(got, padding);
  }
}

TEST_F(DrivingSceneTest, TheTrafficSliderShowsItsInfoAtZeroAndSetsTheDensity) {
  AddScene("Sliders", [](Scene& s) {
    Object& o = s.CreateObject("TrafficAmount");
    TrafficAmount& amount = o.AddComponent<TrafficAmount>();
    amount.TrafficAmount_SLider = &s.CreateObject("TrafficAmount_SLider").AddComponent<Slider>();
    amount.InfoText = &s.CreateObject("InfoText");
    // Built with a null first argument and empty lists, since the test reads back only the
    // density.
    s.System<TrafficSystem>().Build(nullptr, {}, {}, TrafficSettings{});
  });
  Load("Sliders");
  Slider& slider = *ActiveScene().FindObjectOfType<Slider>();
  slider.SetValue(0.f);
  EXPECT_TRUE(Shown("InfoText"));
  // Off zero, the info goes away and the slider's value reaches the traffic system unscaled.
  slider.SetValue(0.1f);
  EXPECT_FALSE(Shown("InfoText"));
  EXPECT_FLOAT_EQ(ActiveScene().System<TrafficSystem>().Density(), 0.1f);
}

}  // namespace
}  // namespace gh::test
