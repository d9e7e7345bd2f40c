// The upgrade screen in the game's lobby: purchases debit, store and tune the car on show;
// what was bought comes back with the car in the garage, in a run and on the test track.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "LobbyFixture.h"
#include "customisation/CarEdits.h"
#include "customisation/Upgrade.h"
#include "platform/core/Log.h"
#include "platform/core/RunMode.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleStats.h"
#include "platform/vehicle/VehicleTuningApi.h"

namespace gh::test {
namespace {

constexpr const char* kTick = "\u2714";

class UpgradeTest : public LobbyFixture {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override {
    LobbyFixture::TearDown();
    Log::SetEcho(true);
  }

  // Opens the upgrade screen from the garage once the car has settled.
  void OpenShop() {
    Frames(3);
    ASSERT_TRUE(Find("UpgradeButton").GetComponent<Button>()->Press());
    Frame();
  }
  Upgrade& Shop() { return *GetScene().FindObjectOfType<Upgrade>(true); }
  VehicleController& Car() { return *Garage().THECAR->GetComponent<VehicleController>(); }
  bool Press(const char* path) { return Find(path).GetComponent<Button>()->Press(); }
  int Money() { return PlayerWallet::MainMoney; }
  std::optional<int> StoredInt(const std::string& key) {
    if (!Secure().HasKey(key)) return std::nullopt;
    return Secure().GetInt(key);
  }
};

struct LevelCase {
  const char* name;
  const char* card;
  const char* button;
  const char* levelText;
  const char* buttonText;
  const char* keyPrefix;
  int prices[3];
  float (VehicleController::*read)() const;
  // The value after one level from `v` (before the controller's limits).
  float (*next)(float v);
};

const LevelCase kLevels[] = {
    {"engine",
     "EngineCard",
     "EngineButton",
     "Text_Lv_Engine",
     "Text_BtnEngine",
     "Lv_EngineTorque",
     {2000, 4000, 8000},
     &VehicleController::MaxEngineTorque,
     [](float v) { return v + v * 7.f / 100.f; }},
    {"speed",
     "SpeedCard",
     "SpeedButton",
     "Text_Lv_Speed",
     "Text_BtnSpeed",
     "Lv_MaxSpeed",
     {1500, 3000, 6000},
     &VehicleController::MaxSpeed,
     [](float v) { return v + v * 7.f / 100.f; }},
    {"brake",
     "BrakeCard",
     "BrakeButton",
     "Text_Lv_Brake",
     "Text_BtnBrake",
     "Lv_BrakeTorque",
     {1500, 3000, 6000},
     &VehicleController::BrakeTorque,
     [](float v) { return v + v * 10.f / 100.f; }},
    {"steering",
     "SteeringCard",
     "SteeringButton",
     "Text_Lv_SteeringHelper",
     "Text_BtnSteeringHelper",
     "Lv_SteeringHelper",
     {1500, 3000, 6000},
     &VehicleController::SteerHelperLinearStrength,
     [](float v) { return std::min(v + 0.1f, 1.f); }},
};

TEST_F(UpgradeTest, EachLevelIsPaidStoredAndTunesTheCar) {
  Boot();
  OpenShop();
  const std::string car = CarOnShow();
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE(c.name);
    const std::string key = c.keyPrefix + car;
    EXPECT_EQ(TextAt(c.levelText), "01");
    EXPECT_EQ(TextAt(c.buttonText), "Upgrade  " + std::to_string(c.prices[0]));
    float value = (Car().*c.read)();
    for (int level = 1; level <= 3; ++level) {
      SCOPED_TRACE(level);
      const int price = c.prices[level - 1];
      // One coin short: nothing is bought and nothing changes.
      PlayerWallet::MainMoney = price - 1;
      EXPECT_TRUE(Press(c.button));
      EXPECT_EQ(Money(), price - 1);
      EXPECT_EQ(StoredInt(key), level == 1 ? std::nullopt : std::optional<int>(level - 1));
      EXPECT_FLOAT_EQ((Car().*c.read)(), value);
      Frame();
      // Exactly the price buys the level.
      PlayerWallet::MainMoney = price;
      const float before = (Car().*c.read)();
      const std::string promised = TextAt((std::string(c.card) + "/Next").c_str());
      EXPECT_TRUE(Press(c.button));
      // The card promised what the level gives.
      EXPECT_EQ(TextAt((std::string(c.card) + "/Now").c_str()), promised);
      value = c.next(value);
      // The stored strength is the sum itself; the controller holds it within its limits.
      if (std::string_view(c.name) == "steering") {
        EXPECT_FLOAT_EQ(Secure().GetFloat("Steering" + car), before + 0.1f);
      }
      EXPECT_EQ(Money(), 0);
      EXPECT_EQ(TextAt("MainMoneyText"), "0");
      EXPECT_EQ(StoredInt(key), level);
      EXPECT_FLOAT_EQ((Car().*c.read)(), value);
      EXPECT_EQ(Shop().LevelOf(static_cast<UpgradeKind>(&c - kLevels)), level);
      if (level < 3) {
        EXPECT_EQ(TextAt(c.levelText), "0" + std::to_string(level + 1));
        EXPECT_EQ(TextAt(c.buttonText), "Upgrade  " + std::to_string(c.prices[level]));
      }
      Frame();
    }
    EXPECT_EQ(TextAt(c.levelText), kTick);
    EXPECT_EQ(TextAt(c.buttonText), "Fulled");
    EXPECT_EQ(TextAt((std::string(c.card) + "/Next").c_str()), "MAX");
    // No fourth level, however rich the player.
    PlayerWallet::MainMoney = 100000;
    EXPECT_TRUE(Press(c.button));
    EXPECT_EQ(Money(), 100000);
    EXPECT_EQ(StoredInt(key), 3);
    EXPECT_FLOAT_EQ((Car().*c.read)(), value);
  }
  // The levels multiply (1.07 three times, not 1.21) and the steering strengths move as one.
  EXPECT_FLOAT_EQ(Car().SteerHelperAngularStrength(), Car().SteerHelperLinearStrength());
  EXPECT_TRUE(Car().CounterSteering());
}

TEST_F(UpgradeTest, ThreeEngineLevelsCompoundSevenPercent) {
  Boot();
  OpenShop();
  const float base = Car().MaxEngineTorque();
  PlayerWallet::MainMoney = 14000;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Press("EngineButton"));
    Frame();
  }
  EXPECT_NEAR(Car().MaxEngineTorque(), base * 1.07f * 1.07f * 1.07f, base * 1e-5f);
  EXPECT_EQ(Money(), 0);
  // The screen and its stat panel describe the raised car.
  EXPECT_FLOAT_EQ(Shop().EngineTorque, Car().MaxEngineTorque());
}

TEST_F(UpgradeTest, ADoubleTapInOneFrameBuysOneLevel) {
  Boot();
  OpenShop();
  PlayerWallet::MainMoney = 100000;
  EXPECT_TRUE(Press("EngineButton"));
  EXPECT_TRUE(Press("EngineButton"));
  EXPECT_EQ(Money(), 98000);
  EXPECT_EQ(Shop().Lv_EngineTorque, 1);
  Frame();
  EXPECT_TRUE(Press("EngineButton"));
  EXPECT_EQ(Money(), 94000);
  EXPECT_EQ(Shop().Lv_EngineTorque, 2);
}

TEST_F(UpgradeTest, NosAndTurboAreFittedOnceForTheirPrice) {
  Boot();
  OpenShop();
  const std::string key = "NitroTurbo" + CarOnShow();
  PlayerWallet::MainMoney = 24999;
  EXPECT_TRUE(Press("NitroTurboButton"));
  EXPECT_EQ(Money(), 24999);
  EXPECT_FALSE(Secure().HasKey(key));
  EXPECT_FALSE(Car().UseNOS());
  Frame();
  PlayerWallet::MainMoney = 25000;
  EXPECT_TRUE(Press("NitroTurboButton"));
  EXPECT_EQ(Money(), 0);
  EXPECT_TRUE(Car().UseNOS());
  EXPECT_TRUE(Car().UseTurbo());
  EXPECT_FLOAT_EQ(Secure().GetFloat(key), 1.f);
  EXPECT_EQ(TextAt("Text_Lv_NitroTurbo"), kTick);
  EXPECT_EQ(TextAt("Text_BtnNitroTurbo"), "Applied");
  Frame();
  PlayerWallet::MainMoney = 25000;
  EXPECT_TRUE(Press("NitroTurboButton"));
  EXPECT_EQ(Money(), 25000);
}

TEST_F(UpgradeTest, NoDamageIsFreeAndCoversEveryCarOutsideOnlineGames) {
  Boot();
  OpenShop();
  const int coins = Money();
  EXPECT_TRUE(Press("DamageableButton"));
  EXPECT_EQ(Money(), coins);
  EXPECT_EQ(Secure().GetInt("Damageable"), 1);
  EXPECT_EQ(TextAt("Text_Damageable"), kTick);
  EXPECT_EQ(Shop().Damageable, 1);
  // Another model, spawned from now on, has its damage off.
  Garage().OnNext();
  Frame();
  EXPECT_FALSE(Car().UseDamage());
  // In an online room the car keeps its damage.
  GetEngine().Require<RunMode>().isOnlineGame = true;
  Garage().OnNext();
  Frame();
  EXPECT_TRUE(Car().UseDamage());
  GetEngine().Require<RunMode>().isOnlineGame = false;
}

TEST_F(UpgradeTest, EachModelKeepsItsOwnLevels) {
  Boot();
  OpenShop();
  const std::string first = CarOnShow();
  PlayerWallet::MainMoney = 100000;
  EXPECT_TRUE(Press("EngineButton"));
  Frame();
  EXPECT_TRUE(Press("NitroTurboButton"));
  Garage().OnNext();
  Frames(2);
  ASSERT_NE(CarOnShow(), first);
  Lobby().OnUpgrade();
  EXPECT_EQ(Shop().Lv_EngineTorque, 0);
  EXPECT_EQ(TextAt("Text_Lv_Engine"), "01");
  EXPECT_FALSE(Car().UseNOS());
  EXPECT_FLOAT_EQ(Shop().NitroTurbo, 0.f);
  Garage().OnPrev();
  Frames(2);
  Lobby().OnUpgrade();
  EXPECT_EQ(Shop().Lv_EngineTorque, 1);
  EXPECT_FLOAT_EQ(Shop().NitroTurbo, 1.f);
}

TEST_F(UpgradeTest, StoredValuesOutOfRangeAreReadSafely) {
  Boot();
  Frame();
  const std::string car = CarOnShow();
  // A level the screen never writes shows as the first one; the next purchase stores 1.
  Secure().SetInt("Lv_EngineTorque" + car, 7);
  // Saved stats beyond the controller's limits are clamped when the car starts.
  VehicleStats stats = VehicleStats::From(Car());
  stats.maxEngineTorque = 90000.f;
  stats.maxSpeed = 900.f;
  Plain().SetString(VehicleTuningApi::StatsKey(Car()), stats.Encode());
  Garage().OnNext();
  Frame();
  Garage().OnPrev();
  OpenShop();
  EXPECT_FLOAT_EQ(Car().MaxEngineTorque(), VehicleController::kMaxEngineTorque);
  EXPECT_FLOAT_EQ(Car().MaxSpeed(), VehicleController::kMaxMaxSpeed);
  EXPECT_EQ(TextAt("Text_Lv_Engine"), "01");
  EXPECT_EQ(TextAt("Text_BtnEngine"), "Upgrade  2000");
  PlayerWallet::MainMoney = 2000;
  EXPECT_TRUE(Press("EngineButton"));
  EXPECT_EQ(Secure().GetInt("Lv_EngineTorque" + car), 1);
  // The increment comes from the clamped value, and the result is held at the limit.
  EXPECT_FLOAT_EQ(Shop().Fifteen, VehicleController::kMaxEngineTorque * 7.f / 100.f);
  EXPECT_FLOAT_EQ(Car().MaxEngineTorque(), VehicleController::kMaxEngineTorque);
}

TEST_F(UpgradeTest, APurchaseShowsItsEffectsAndBouncesTheCar) {
  Boot();
  OpenShop();
  Object& wheel = *Car().GetObject().GetComponent<CarEdits>()->FrontWheelColliders[0];
  const float rest = wheel.GetTransform().Position().y;
  const glm::vec3 fitted = wheel.GetTransform().LocalPosition();
  PlayerWallet::MainMoney = 100000;
  EXPECT_TRUE(Press("SpeedButton"));
  EXPECT_NEAR(wheel.GetTransform().Position().y, rest + 1.f, 1e-4f);
  EXPECT_TRUE(Find("EngineParticle").ActiveSelf());
  Frames(20);
  EXPECT_GT(wheel.GetTransform().LocalPosition().y, fitted.y + 0.5f);  // still raised
  Frames(50);  // over a second: the wheels are back where they were fitted
  EXPECT_NEAR(glm::distance(wheel.GetTransform().LocalPosition(), fitted), 0.f, 0.02f);
  Frames(180);  // a speed level leaves its effect on
  EXPECT_TRUE(Find("EngineParticle").ActiveSelf());
  EXPECT_TRUE(Press("BrakeButton"));
  EXPECT_TRUE(Press("EngineButton"));  // the engine level hides every effect after 3 s
  EXPECT_TRUE(Find("WheelPaticles").ActiveSelf());
  Frames(190);
  EXPECT_FALSE(Find("EngineParticle").ActiveSelf());
  EXPECT_FALSE(Find("WheelPaticles").ActiveSelf());
}

// The registered player car of the active scene, or null.
VehicleController* RunCar(Engine& engine) {
  return engine.Require<VehicleRegistry>().PlayerVehicle();
}

TEST_F(UpgradeTest, EverythingBoughtComesBackInTheGarageAndInARun) {
  Boot();
  OpenShop();
  PlayerWallet::MainMoney = 100000;
  for (const char* b : {"DamageableButton", "EngineButton", "SpeedButton", "BrakeButton",
                        "SteeringButton", "NitroTurboButton"}) {
    EXPECT_TRUE(Press(b)) << b;
    Frame();
  }
  const VehicleStats bought = VehicleStats::From(Car());
  const std::string model = AllVehicles::Instance(GetEngine()).Data[0].vehicleDirName;
  Restart();  // no flush of its own: the last purchase's wallet save carried everything
  Frames(10);
  EXPECT_EQ(Money(), 100000 - 2000 - 1500 * 3 - 25000);
  const auto expectBought = [&](const VehicleController& car) {
    EXPECT_FLOAT_EQ(car.MaxEngineTorque(), bought.maxEngineTorque);
    EXPECT_FLOAT_EQ(car.MaxSpeed(), bought.maxSpeed);
    EXPECT_FLOAT_EQ(car.BrakeTorque(), bought.brakeTorque);
    EXPECT_FLOAT_EQ(car.SteerHelperLinearStrength(), bought.steerHelperLinearStrength);
    EXPECT_FLOAT_EQ(car.SteerHelperAngularStrength(), bought.steerHelperLinearStrength);
    EXPECT_TRUE(car.UseNOS());
    EXPECT_TRUE(car.UseTurbo());
  };
  {
    SCOPED_TRACE("garage");
    expectBought(Car());
    EXPECT_FALSE(Car().UseDamage());
    ASSERT_TRUE(Press("UpgradeButton"));
    Frame();
    EXPECT_EQ(TextAt("Text_Lv_Engine"), "02");
    EXPECT_EQ(TextAt("Text_Lv_NitroTurbo"), kTick);
    EXPECT_EQ(TextAt("Text_Damageable"), kTick);
  }
  VehicleController* car = nullptr;
  {
    SCOPED_TRACE("career run");
    GetEngine().LoadScene("Day_Classic");
    Frames(30);
    car = RunCar(GetEngine());
    ASSERT_NE(car, nullptr);
    expectBought(*car);
    EXPECT_FALSE(car->UseDamage());
  }
  {
    SCOPED_TRACE("online");
    // Online the car takes its tuning but neither the stored steering nor the no-damage state.
    Secure().SetFloat("Steering" + car->GetObject().Name(), 0.95f);
    GetEngine().Require<RunMode>().isOnlineGame = true;
    Object* spawned =
        GetScene().Instantiate(model, glm::vec3(0.f, 5.f, 20.f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(spawned, nullptr);
    Frames(10);
    const VehicleController& car = *spawned->GetComponent<VehicleController>();
    EXPECT_FLOAT_EQ(car.MaxEngineTorque(), bought.maxEngineTorque);
    EXPECT_TRUE(car.UseDamage());
    EXPECT_FLOAT_EQ(car.SteerHelperLinearStrength(), bought.steerHelperLinearStrength);
    GetEngine().Require<RunMode>().isOnlineGame = false;
  }
}

// Full throttle from standstill on the test track with the garage's first car: seconds to
// 100 km/h, or nothing within 30 s.
std::optional<double> ZeroToHundred(Engine& engine, const std::string& model) {
  engine.LoadScene("TestTrack");
  engine.Frame(1.0 / 60.0);
  Scene& track = *engine.ActiveScene();
  VehicleRegistry& registry = engine.Require<VehicleRegistry>();
  if (VehicleController* own = registry.PlayerVehicle()) track.Destroy(own->GetObject());
  engine.Frame(1.0 / 60.0);
  // Along the pad's long clear lane, towards +X.
  Object* spawned = track.Instantiate(model, glm::vec3(-75.f, 0.05f, -40.f),
                                      glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
  if (!spawned) return std::nullopt;
  VehicleController& car = *spawned->GetComponent<VehicleController>();
  registry.RegisterPlayerVehicle(car, true, true);
  car.SetExternallyControlled(true);
  car.SetEngineRunning(true);
  for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60.0);  // settle on the springs
  car.SetThrottleInput(1.f);
  for (int frame = 1; frame <= 30 * 60; ++frame) {
    engine.Frame(1.0 / 60.0);
    if (car.SpeedKmh() >= 100.f) return frame / 60.0;
  }
  return std::nullopt;
}

TEST_F(UpgradeTest, EngineLevelThreeReachesAHundredSoonerOnTheTestTrack) {
  Boot();
  const std::string model = AllVehicles::Instance(GetEngine()).Data[0].vehicleDirName;
  const std::optional<double> stock = ZeroToHundred(GetEngine(), model);
  ASSERT_TRUE(stock.has_value());

  GetEngine().LoadScene("Lobby");
  Frame();
  OpenShop();
  PlayerWallet::MainMoney = 14000;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Press("EngineButton"));
    Frame();
  }
  ASSERT_EQ(Shop().Lv_EngineTorque, 3);
  const std::optional<double> tuned = ZeroToHundred(GetEngine(), model);
  ASSERT_TRUE(tuned.has_value());
  RecordProperty("stock_0_100_s", std::to_string(*stock));
  RecordProperty("engine3_0_100_s", std::to_string(*tuned));
  EXPECT_LT(*tuned, *stock * 0.97) << "stock " << *stock << " s, engine level 3 " << *tuned << " s";
}

}  // namespace
}  // namespace gh::test
