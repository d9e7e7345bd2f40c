#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/scenes/drive/DriveRig.h"
#include "platform/core/Object.h"
#include "platform/traffic/TrafficSystem.h"
#include "session/GameManager.h"

namespace gh {
namespace {

TEST(KerbStrikeTest, ACarClippingTheCityKerbAtSpeedStaysOnItsWheels) {
  // Driven straight at the kerb on either side, from a graze to a sharp turn in, at town
  // and at weaving speeds; once over it by a metre the driver steers back for the road. The
  // car may bounce and scrub but not roll past 45 degrees, and ends on its wheels, on the
  // road, without needing to be put back. Each case is struck at five places a metre apart:
  // where the kerb is met against the surface's seams changes what happens.
  struct Strike {
    float kmh, angle;
  };
  std::vector<Strike> strikes;
  for (const float kmh : {60.f, 90.f, 110.f, 130.f, 160.f})
    for (const float angle : {3.f, 5.f, 8.f, 12.f}) strikes.push_back({kmh, angle});
  DriveRig rig("night_moderncity");
  const RoadDesign& d = rig.Design();
  rig.Traffic()->SetKeepMinimum(false);
  rig.Traffic()->SetDensity(0.f);
  rig.Traffic()->ClearAround(rig.Position(), 1e6f);  // the kerb alone
  const float kerb = d.halfWidth;
  const float lane = d.lanes.back().offset;  // the outer lane, next to the kerb
  float s = rig.Place().s + 200.f;
  for (const Strike& strike : strikes) {
    for (const float side : {1.f, -1.f}) {
      for (int place = 0; place < 5; ++place) {
        // On a straight: driven straight on a bend the car would leave by the other side.
        while (glm::dot(d.path->At(s).forward, d.path->At(s + 200.f).forward) < 0.9995f) s += 50.f;
        rig.PutCar(s + 1.1f * static_cast<float>(place), side * (kerb - 2.5f), side * strike.angle,
                   strike.kmh);
        s += 300.f;
        const int rescues = rig.Manager()->RescueCount();
        float lowestUp = 1.f, widest = 0.f;
        bool back = false;    // the driver steers back for the road
        double onRoad = 0.0;  // seconds back on the road since
        for (int i = 0; i < 900 && onRoad < 2.0; ++i) {
          const float lateral = rig.Place().lateral * side;
          back = back || lateral > kerb + 1.f;
          rig.Step(back ? rig.Follow(side * lane, strike.kmh, 1, 15.f, false)
                        : VehicleInputs{.throttle = rig.SpeedKmh() < strike.kmh ? 0.5f : 0.f});
          onRoad =
              back && std::abs(rig.Place().lateral) < kerb - 0.5f ? onRoad + DriveRig::kFrame : 0.0;
          lowestUp = std::min(lowestUp, rig.CarObject()->GetTransform().Up().y);
          widest = std::max(widest, lateral);
        }
        const std::string where = std::to_string(static_cast<int>(strike.kmh)) + " km/h, " +
                                  std::to_string(static_cast<int>(strike.angle)) +
                                  " degrees, side " + std::to_string(static_cast<int>(side)) +
                                  ", place " + std::to_string(place);
        EXPECT_GT(widest, kerb + 0.5f) << where;  // it did get over the kerb
        EXPECT_GT(lowestUp, 0.7f) << where;
        EXPECT_GT(rig.CarObject()->GetTransform().Up().y, 0.95f) << where;
        EXPECT_GE(onRoad, 2.0) << where;  // back on the road within 15 s
        EXPECT_EQ(rig.Manager()->RescueCount(), rescues) << where;
      }
    }
  }
}

TEST(KerbStrikeTest, WeavingThroughTheNightCityForTwoMinutesNeverRollsTheCar) {
  // The weaving drive passes cars as close as it can, out over the kerb and along the
  // pavement where that is the free side: the car clips the kerb again and again at
  // 100-120 km/h. It used to end on its roof within two minutes on every seed.
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    DriveRig rig("night_moderncity", seed);
    float lowestUp = 1.f;
    const double start = rig.Time();
    while (rig.Time() - start < 120.0) {
      rig.Step(rig.Weave(120.f, 0.45f));
      lowestUp = std::min(lowestUp, rig.CarObject()->GetTransform().Up().y);
    }
    EXPECT_GT(lowestUp, 0.3f) << "seed " << seed;  // never past 72 degrees
    EXPECT_EQ(rig.Manager()->RescueCount(), 0) << "seed " << seed;
  }
}

TEST(CityWallTest, NosedIntoTheBuildingWallAtFullThrottleTheCarScrapesAlongAndAway) {
  // Up on the pavement, nose a little into the wall before the buildings, throttle held and
  // the wheel straight: the car slides along the smooth face and picks up speed, on all four
  // wheels. The ground used to end short of the wall and the car stood there.
  DriveRig rig("night_moderncity");
  const RoadDesign& d = rig.Design();
  rig.Traffic()->SetKeepMinimum(false);
  rig.Traffic()->SetDensity(0.f);
  rig.Traffic()->ClearAround(rig.Position(), 1e6f);
  const float wall = d.BarrierLine().line;
  float s = rig.Place().s + 200.f;
  for (const float angle : {2.f, 5.f, 10.f, 20.f}) {
    for (const float side : {1.f, -1.f}) {
      while (glm::dot(d.path->At(s).forward, d.path->At(s + 300.f).forward) < 0.9995f) s += 50.f;
      rig.PutCar(s, side * (wall - 1.6f), side * angle, 20.f);
      s += 400.f;
      float widest = 0.f;
      for (int i = 0; i < 600; ++i) {
        rig.Step({.throttle = 1.f});
        widest = std::max(widest, rig.Place().lateral * side);
      }
      const std::string where =
          std::to_string(static_cast<int>(angle)) + " degrees, side " + std::to_string(side);
      EXPECT_GT(widest, wall - 1.2f) << where;  // it did reach the wall
      EXPECT_GT(rig.SpeedKmh(), 60.f) << where;
      EXPECT_GT(rig.CarObject()->GetTransform().Up().y, 0.95f) << where;
    }
  }
}

}  // namespace
}  // namespace gh
