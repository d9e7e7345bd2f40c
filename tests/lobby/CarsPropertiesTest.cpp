/*
 * Checks the lobby's panel of car statistics: first the static functions that turn figures into
 * text, then the panel in a booted lobby, which follows the car on show with a short delay. The
 * last test covers the state in which the garage displays a car.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LobbyFixture.h"
#include "lobby/CarsPropertiesUI.h"
#include "platform/vehicle/VehicleController.h"

namespace gh::test {
namespace {

TEST(CarsPropertiesText, StatisticsAreWrittenAsThePanelShowsThem) {
  EXPECT_EQ(CarsPropertiesUI::EngineText(349.5f), "350 bhp");
  EXPECT_EQ(CarsPropertiesUI::EngineText(349.4f), "349 bhp");
  EXPECT_EQ(CarsPropertiesUI::SpeedText(262.f), "262 km/h");
  // Halves round up: rounding to the nearest even number would give 3200.
  EXPECT_EQ(CarsPropertiesUI::BrakeText(3200.5f), "3201");
  struct Case {
    float strength;
    const char* text;
  };
  const Case steering[] = {{0.85f, "0.8"}, {0.8f, "0.8"},   {0.9f, "0.8"}, {1.f, "1"},
                           {0.1f, "0.1"},  {0.95f, "0.95"}, {0.f, "0"}};
  for (const Case& c : steering)
    EXPECT_EQ(CarsPropertiesUI::SteeringText(c.strength), c.text) << c.strength;
}

using CarsPropertiesTest = LobbyFixture;

TEST_F(CarsPropertiesTest, ThePanelShowsTheCarOnShowATenthOfASecondAfterItSpawns) {
  Boot();
  Frames(8);
  const VehicleController& car = *Garage().THECAR->GetComponent<VehicleController>();
  EXPECT_EQ(TextAt("CarsProperties/Engine"), CarsPropertiesUI::EngineText(car.MaxEngineTorque()));
  EXPECT_EQ(TextAt("CarsProperties/Speed"), CarsPropertiesUI::SpeedText(car.MaxSpeed()));
  EXPECT_EQ(TextAt("CarsProperties/Brake"), CarsPropertiesUI::BrakeText(car.BrakeTorque()));

  const std::string first = TextAt("CarsProperties/Engine");
  Garage().OnNext();
  // Together with the five frames below this makes 8, about 0.13 s, just past the delay of a tenth
  // of a second.
  Frames(3);  // 0.05 s: still the first car's figures
  EXPECT_EQ(TextAt("CarsProperties/Engine"), first);
  Frames(5);
  const VehicleController& next = *Garage().THECAR->GetComponent<VehicleController>();
  EXPECT_EQ(TextAt("CarsProperties/Engine"), CarsPropertiesUI::EngineText(next.MaxEngineTorque()));
  // Guards the test itself: if both cars had the same engine text, a panel that never updated
  // would pass.
  EXPECT_NE(TextAt("CarsProperties/Engine"), first);
}

TEST_F(CarsPropertiesTest, TheCarOnShowIsOnDisplayWithItsWheelsTurned) {
  Boot();
  const VehicleController& car = *Garage().THECAR->GetComponent<VehicleController>();
  EXPECT_FALSE(car.EngineRunning());
  // The garage supplies the inputs, which is how the wheels stay turned with the engine off.
  EXPECT_TRUE(car.ExternallyControlled());
  EXPECT_FLOAT_EQ(car.ExternalInputs().steer, 0.5f);
}

}  // namespace
}  // namespace gh::test
