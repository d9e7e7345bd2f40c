#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/scenes/drive/DriveRig.h"
#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"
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
          if (i % 30 == 0) rig.ClearObstacles();  // the kerb alone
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
        EXPECT_GE(onRoad, 2.0) << where << " widest " << widest << " now "
                               << rig.Place().lateral;  // back on the road within 15 s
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

TEST(TrunkStrikeTest, AStreetTreeStopsOrTurnsTheCarWhichStaysOnItsWheelsAndGetsAway) {
  // Driven at a street tree along the pavement or in from the road, its centre at the trunk
  // or 0.5 m to the side of it: the trunk is solid, so the car stops or is turned aside, it
  // does not roll, and the drive-off script (back out, then onto the lane) gets it going
  // again, or RESPAWN pressed after 10 s as a player would.
  struct Strike {
    float kmh, angle, offset;
  };
  std::vector<Strike> strikes;
  for (const float kmh : {40.f, 80.f, 120.f, 160.f})
    for (const float angle : {0.f, 10.f, 20.f})
      for (const float offset : {0.f, 0.5f}) strikes.push_back({kmh, angle, offset});
  DriveRig rig("night_moderncity");
  const RoadDesign& d = rig.Design();
  rig.Traffic()->SetKeepMinimum(false);
  rig.Traffic()->SetDensity(0.f);
  rig.Traffic()->ClearAround(rig.Position(), 1e6f);
  const float kerb = d.halfWidth;
  const float trunk = kerb + d.pavementWidth * 0.52f;  // the right-hand street trees
  // Street trees every 25 m from 12 m; a tree with no light in the 20 m before it (the
  // right-hand lights stand every 35 m), on a straight.
  float tree = std::ceil((rig.Place().s + 200.f) / 25.f) * 25.f + 12.f;
  auto nextTree = [&] {
    do tree += 25.f;
    while (std::fmod(tree, 35.f) < 21.f || std::fmod(tree, 35.f) > 32.f ||
           glm::dot(d.path->At(tree - 40.f).forward, d.path->At(tree + 60.f).forward) < 0.9995f);
  };
  for (const Strike& strike : strikes) {
    nextTree();
    const float back = strike.angle > 0.f ? 20.f : 12.f;
    const float startLateral = trunk - strike.offset - back * std::tan(glm::radians(strike.angle));
    rig.PutCar(tree - back, startLateral, strike.angle, strike.kmh);
    const int rescues = rig.Manager()->RescueCount();
    const glm::vec3 trunkAt = d.path->PointAt(tree, trunk);
    float lowestUp = 1.f, slowest = strike.kmh, deepest = 0.f, spin = 0.f;
    for (int i = 0; i < 150; ++i) {  // 2.5 s: there and a second and a half past
      rig.Step({.throttle = rig.SpeedKmh() < strike.kmh ? 0.5f : 0.f});
      const Transform& t = rig.CarObject()->GetTransform();
      lowestUp = std::min(lowestUp, t.Up().y);
      slowest = std::min(slowest, rig.SpeedKmh());
      spin =
          std::max(spin, std::abs(rig.CarObject()->GetComponent<Rigidbody>()->AngularVelocity().y));
      // How far inside the car's footprint the trunk is (0.9 m either side, 1.9 m each way).
      const glm::vec3 to = trunkAt - t.Position();
      const float across = 0.9f - std::abs(glm::dot(to, t.Right()));
      const float along = 1.9f - std::abs(glm::dot(to, t.Forward()));
      deepest = std::max(deepest, std::min(across, along));
    }
    const float hitUp = rig.CarObject()->GetTransform().Up().y;
    // Away: back on the road and moving.
    double away = -1.0;
    bool pressed = false;
    for (int i = 0; i < 1200 && away < 0.0; ++i) {
      if (i == 600) {
        rig.Manager()->OnRespawn();
        pressed = true;
      }
      rig.Step(rig.DriveOff(50.f));
      if (std::abs(rig.Place().lateral) < kerb - 0.5f && rig.SpeedKmh() > 20.f)
        away = i * DriveRig::kFrame;
    }
    const std::string where = std::to_string(static_cast<int>(strike.kmh)) + " km/h, " +
                              std::to_string(static_cast<int>(strike.angle)) + " degrees, " +
                              (strike.offset > 0.f ? "clipped" : "head on");
    std::printf(
        "trunk strike %-26s slowest %5.1f km/h  spin %3.1f rad/s  in %4.2f m  lowest up %.2f  "
        "away after %4.1f s%s\n",
        where.c_str(), slowest, spin, deepest, lowestUp, away, pressed ? " (RESPAWN)" : "");
    // The trunk stopped the car or spun it aside, or (met by a corner) pushed it aside past,
    // and never went through its body (half a car's width in, it would have; a fast car goes
    // some way in within one step).
    const bool pushedAside = strike.offset > 0.f && deepest < 0.3f;
    EXPECT_TRUE(slowest < strike.kmh * 0.6f || spin > 1.5f || pushedAside) << where;
    EXPECT_LT(deepest, 0.6f) << where;
    EXPECT_GT(lowestUp, 0.5f) << where;
    EXPECT_GT(hitUp, 0.95f) << where;
    EXPECT_GE(away, 0.0) << where;
    EXPECT_EQ(rig.Manager()->RescueCount(), rescues) << where;  // no overturned rescue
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
