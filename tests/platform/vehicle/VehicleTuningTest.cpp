/*
 * Checks that tuning values stay within their limits, reach only the player's car and survive
 * being saved and loaded. Changes go either straight to a car or through the tuning component,
 * which also stores them as text under a key made from the car's name. Loading takes the text back
 * through the same limits, and text it cannot use leaves the car as it was. The stored text is the
 * only link between a saved car and a later one of the same name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/vehicle/VehicleStats.h"
#include "platform/vehicle/VehicleTestRig.h"
#include "platform/vehicle/VehicleTuningApi.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VehicleTuning, SettersKeepToTheirLimitsAndIgnoreNaN) {
  // A bare controller, without an engine, a scene or an object: the setters and getters tested
  // here work without them.
  VehicleController car;
  struct Case {
    void (VehicleController::*set)(float);
    float (VehicleController::*get)() const;
    float input, expected;
  };
  // The order of the rows matters, because one car goes through them all. The torque ends at 420
  // in its third row, and the NaN row expects that same 420, which shows that NaN is ignored
  // rather than clamped or reset.
  const Case cases[] = {
      {&VehicleController::SetMaxEngineTorque, &VehicleController::MaxEngineTorque, 10.f, 50.f},
      {&VehicleController::SetMaxEngineTorque, &VehicleController::MaxEngineTorque, 1e6f, 50000.f},
      {&VehicleController::SetMaxEngineTorque, &VehicleController::MaxEngineTorque, 420.f, 420.f},
      {&VehicleController::SetMaxEngineTorque, &VehicleController::MaxEngineTorque, kNaN, 420.f},
      {&VehicleController::SetMaxSpeed, &VehicleController::MaxSpeed, 5.f, 10.f},
      {&VehicleController::SetMaxSpeed, &VehicleController::MaxSpeed, 1000.f, 400.f},
      {&VehicleController::SetMaxSpeed, &VehicleController::MaxSpeed, 257.f, 257.f},
      {&VehicleController::SetMaxSpeed, &VehicleController::MaxSpeed, kNaN, 257.f},
      {&VehicleController::SetBrakeTorque, &VehicleController::BrakeTorque, -5.f, 0.f},
      {&VehicleController::SetBrakeTorque, &VehicleController::BrakeTorque, 1e9f, 50000.f},
      {&VehicleController::SetBrakeTorque, &VehicleController::BrakeTorque, 3000.f, 3000.f},
      {&VehicleController::SetBrakeTorque, &VehicleController::BrakeTorque, kNaN, 3000.f},
  };
  for (const Case& c : cases) {
    (car.*c.set)(c.input);
    EXPECT_EQ((car.*c.get)(), c.expected) << "input " << c.input;
  }
  car.SetSteeringHelperStrengths(1.7f, -0.2f);
  EXPECT_EQ(car.SteerHelperLinearStrength(), 1.f);
  EXPECT_EQ(car.SteerHelperAngularStrength(), 0.f);
  // The two strengths are judged separately: the NaN leaves the first at 1, while the 0.4 beside
  // it is accepted.
  car.SetSteeringHelperStrengths(kNaN, 0.4f);
  EXPECT_EQ(car.SteerHelperLinearStrength(), 1.f);
  EXPECT_FLOAT_EQ(car.SteerHelperAngularStrength(), 0.4f);
  // A template's spec goes through the same limits.
  VehicleSpec wild;
  wild.maxEngineTorque = 1.f;
  wild.maxSpeed = kNaN;
  wild.brakeTorque = 99999.f;
  car.SetSpec(wild);
  EXPECT_EQ(car.MaxEngineTorque(), 50.f);
  // In a whole spec, NaN falls back to the default and not to the 257 the car had before, unlike a
  // NaN given to the setter.
  EXPECT_EQ(car.MaxSpeed(), VehicleSpec{}.maxSpeed);
  EXPECT_EQ(car.BrakeTorque(), 50000.f);
}

// Two car models in one scene, as in a garage that has paged through the catalogue.
class TuningScene : public ::testing::Test {
 protected:
  TuningScene()
      : scene([this](Scene& s) {
          BuildGround(s);
          shown = &BuildCar(s, {.name = "Roadster"});
          other = &BuildCar(s, {.name = "Pickup", .position = {10.f, 0.1f, 0.f}});
          // With its tag taken away, the second car is not a candidate for the player's car, so
          // the tuning calls have a single target.
          other->GetObject().SetTag("Untagged");
          api = &s.CreateObject("Tuning").AddComponent<VehicleTuningApi>();
        }) {}

  // The dereference relies on `DrivingScene`, which installs a store before it loads the scene.
  PlainPrefs& Prefs() { return *scene.engine.Find<PlainPrefs>(); }

  VehicleController* shown = nullptr;
  VehicleController* other = nullptr;
  VehicleTuningApi* api = nullptr;
  // Must stay the last member. Its constructor runs the builder, which fills the pointers above;
  // if they were declared after it, their nullptr initialisers would run later and wipe them.
  DrivingScene scene;
};

TEST_F(TuningScene, CallsActOnThePlayerCarAndSaveAsTheyGo) {
  EXPECT_EQ(VehicleTuningApi::PlayerCar(scene.GetScene()), shown);
  // The default of 350 becomes 374.5. The other car must stay at 350, and the record must exist
  // right after the call, without a separate save.
  api->SetMaximumTorque(shown->MaxEngineTorque() * 1.07f);
  EXPECT_FLOAT_EQ(shown->MaxEngineTorque(), 350.f * 1.07f);
  EXPECT_EQ(other->MaxEngineTorque(), 350.f);
  EXPECT_TRUE(Prefs().HasKey("VehicleStats_Roadster"));
  EXPECT_FALSE(Prefs().HasKey("VehicleStats_Pickup"));

  api->SetMaximumSpeed(9999.f);
  api->SetMaximumBrake(-1.f);
  EXPECT_EQ(shown->MaxSpeed(), 400.f);
  EXPECT_EQ(shown->BrakeTorque(), 0.f);

  shown->SetSteeringHelper(false);
  // This call takes a strength, not a switch: it turns the helper back on and sets the linear and
  // the angular strength to the same 0.3.
  api->SetSteeringHelper(0.3f);
  EXPECT_TRUE(shown->SteeringHelper());
  EXPECT_FLOAT_EQ(shown->SteerHelperLinearStrength(), 0.3f);
  EXPECT_FLOAT_EQ(shown->SteerHelperAngularStrength(), 0.3f);
  api->SetCounterSteering(false);
  EXPECT_FALSE(shown->CounterSteering());

  // The argument is a choice, not an amount: 2 turns both extras off and 1 turns both on.
  api->SetNosAndTurbo(2);
  EXPECT_FALSE(shown->UseNOS());
  EXPECT_FALSE(shown->UseTurbo());
  api->SetNosAndTurbo(1);
  EXPECT_TRUE(shown->UseNOS());
  EXPECT_TRUE(shown->UseTurbo());

  api->SetHeadlightsColor({0.2f, 0.4f, 1.f, 1.f});
  api->SetSmokeColor(0, {1.f, 0.f, 0.f, 1.f});
  api->SetSmokeColor(42, {0.f, 1.f, 0.f, 1.f});  // no such ground type: ignored
  api->SetSmokeParticles(false);
  EXPECT_EQ(shown->HeadlightsColor(), glm::vec4(0.2f, 0.4f, 1.f, 1.f));
  EXPECT_EQ(shown->SmokeColor(0), glm::vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_FALSE(shown->SmokeEnabled());
  EXPECT_NE(other->SmokeColor(0), glm::vec4(1.f, 0.f, 0.f, 1.f));
}

TEST_F(TuningScene, SaveAndLoadStatsRoundTripPerCarName) {
  shown->SetMaxEngineTorque(640.f);
  shown->SetMaxSpeed(288.f);
  shown->SetBrakeTorque(4100.f);
  shown->SetSteeringHelperStrengths(0.45f, 0.55f);
  shown->SetCounterSteering(false);
  shown->SetTractionHelper(false);
  shown->SetUseNOS(true);
  shown->SetHeadlightsColor({0.1f, 0.9f, 0.3f, 1.f});
  shown->SetSmokeColor(0, {0.5f, 0.f, 0.5f, 1.f});
  shown->SetSmokeColor(2, {0.f, 0.f, 1.f, 1.f});
  ASSERT_TRUE(VehicleTuningApi::SaveStats(*shown));

  // A fresh spawn of the same model (same name) in a later scene gets them all back.
  DrivingScene later([](Scene& s) { BuildCar(s, {.name = "Roadster"}); });
  // Replaces the later engine's store with an empty one. The pointer below is fetched afterwards,
  // since one taken earlier would refer to the replaced store.
  later.engine.Set(std::make_unique<PlainPrefs>(std::filesystem::path()));
  PlainPrefs& prefs = *later.engine.Find<PlainPrefs>();
  // Only this string is carried over, so every value checked below must have gone through the
  // saved text.
  prefs.SetString("VehicleStats_Roadster", Prefs().GetString("VehicleStats_Roadster"));
  VehicleController& again = *later.GetScene().Find("Roadster")->GetComponent<VehicleController>();
  ASSERT_TRUE(VehicleTuningApi::LoadStats(again));
  EXPECT_EQ(again.MaxEngineTorque(), 640.f);
  EXPECT_EQ(again.MaxSpeed(), 288.f);
  EXPECT_EQ(again.BrakeTorque(), 4100.f);
  EXPECT_FLOAT_EQ(again.SteerHelperLinearStrength(), 0.45f);
  EXPECT_FLOAT_EQ(again.SteerHelperAngularStrength(), 0.55f);
  EXPECT_FALSE(again.CounterSteering());
  EXPECT_FALSE(again.TractionHelper());
  EXPECT_TRUE(again.UseNOS());
  // Turbo was left untouched while NOS was switched on, so the two must be stored separately.
  EXPECT_FALSE(again.UseTurbo());
  EXPECT_EQ(again.HeadlightsColor(), glm::vec4(0.1f, 0.9f, 0.3f, 1.f));
  EXPECT_EQ(again.SmokeColor(0), glm::vec4(0.5f, 0.f, 0.5f, 1.f));
  EXPECT_EQ(again.SmokeColor(2), glm::vec4(0.f, 0.f, 1.f, 1.f));

  // Another model has nothing stored and keeps its template values.
  EXPECT_FALSE(VehicleTuningApi::LoadStats(*other));
  EXPECT_EQ(other->MaxEngineTorque(), 350.f);
}

TEST_F(TuningScene, BrokenStoredStatsAreRejectedAndChangeNothing) {
  const char* broken[] = {"", "not json", "[]", R"({"version":99})",
                          R"({"version":1,"maxEngineTorque":"fast"})"};
  for (const char* text : broken) {
    Prefs().SetString("VehicleStats_Roadster", text);
    // Counted anew for each text, so that every failed load must log exactly one error, not merely
    // one somewhere in the loop.
    const std::size_t errors = Log::Count(LogLevel::Error, "VehicleStats");
    EXPECT_FALSE(VehicleTuningApi::LoadStats(*shown)) << text;
    EXPECT_EQ(Log::Count(LogLevel::Error, "VehicleStats"), errors + 1) << text;
    EXPECT_EQ(shown->MaxEngineTorque(), 350.f);
  }
  // Values out of range in a stored record are clamped like any other.
  VehicleStats stats = VehicleStats::From(*shown);
  // The record starts as a valid copy of the car, and only two values are pushed out of range.
  // Unlike the broken texts it loads successfully, and the values are clamped: 1e7 to 50000 and 1
  // to 10.
  stats.maxEngineTorque = 1e7f;
  stats.maxSpeed = 1.f;
  Prefs().SetString("VehicleStats_Roadster", stats.Encode());
  EXPECT_TRUE(VehicleTuningApi::LoadStats(*shown));
  EXPECT_EQ(shown->MaxEngineTorque(), 50000.f);
  EXPECT_EQ(shown->MaxSpeed(), 10.f);
}

TEST(VehicleTuningWithoutStore, SavingWithoutPrefsIsLoggedNotFatal) {
  // Uses a plain engine because `DrivingScene` would install a store, and the lack of one is what
  // is tested here.
  test::PlatformEngine engine;
  engine.AddScene("S", [](Scene& s) { BuildCar(s); });
  engine.LoadScene(0);
  VehicleController& car =
      *engine.ActiveScene()->Find("TestCar")->GetComponent<VehicleController>();
  // Read after the scene has loaded, so that only warnings from the two calls below can raise the
  // count.
  const std::size_t warnings = Log::Count(LogLevel::Warning, "PlainPrefs");
  EXPECT_FALSE(VehicleTuningApi::SaveStats(car));
  EXPECT_FALSE(VehicleTuningApi::LoadStats(car));
  EXPECT_GT(Log::Count(LogLevel::Warning, "PlainPrefs"), warnings);
}

}  // namespace
}  // namespace gh::test
