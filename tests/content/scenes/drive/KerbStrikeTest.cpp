#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/scenes/drive/DriveRig.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "session/GameManager.h"

namespace gh {
namespace {

// A night-city rig with the traffic gone, for a case about the kerb or the wall alone.
void EmptyStreets(DriveRig& rig) {
  rig.Traffic()->SetKeepMinimum(false);
  rig.Traffic()->SetDensity(0.f);
  rig.Traffic()->ClearAround(rig.Position(), 1e6f);
}

// Degrees the car's up is off the vertical.
float Tilt(DriveRig& rig) {
  return glm::degrees(std::acos(std::clamp(rig.CarObject()->GetTransform().Up().y, -1.f, 1.f)));
}

// On a straight from `s` on, for `ahead` metres.
float Straight(const RoadDesign& d, float s, float ahead) {
  while (glm::dot(d.path->At(s).forward, d.path->At(s + ahead).forward) < 0.9995f) s += 50.f;
  return s;
}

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

TEST(KerbStrikeTest, RunningAlongTheKerbWithAWheelHalfOverItsEdgeTheCarRidesSmoothly) {
  // Up on the pavement beside the road, the road-side wheels at the kerb's edge: their
  // centres just over the road, a few centimetres in, or on the edge, the tread half on
  // the kerb. Held straight or drifting slowly either way, at town and at weaving speeds.
  // A tyre half on the kerb carries the car: it must not drop off, tip the car towards the
  // road or bring the body down on the kerb's edge (a wheel that leaves the kerb for good
  // tips the car by the kerb's 0.15 m across its track, about 6 degrees, once).
  DriveRig rig("night_moderncity");
  const RoadDesign& d = rig.Design();
  EmptyStreets(rig);
  Rigidbody* body = rig.CarObject()->GetComponent<Rigidbody>();
  int strikes = 0;  // steps the body touched the ground, kerb or a wall
  rig.Active().System<PhysicsWorld>().contacts.AddListener([&](const ContactEvent& e) {
    if (e.phase == ContactPhase::Exit || e.trigger || !e.a || !e.b) return;
    const bool a = e.a->AttachedRigidbody() == body, b = e.b->AttachedRigidbody() == body;
    if (a != b && !(a ? e.b : e.a)->AttachedRigidbody()) ++strikes;
  });
  const float kerb = d.halfWidth;
  const float track = rig.Car()->FrontLeftWheelCollider()->GetTransform().LocalPosition().x;
  float s = rig.Place().s + 200.f;
  for (const float side : {1.f, -1.f}) {
    for (const float kmh : {30.f, 60.f, 100.f}) {
      for (const float drift : {0.f, 0.4f, -0.4f}) {       // degrees, + away from the road
        for (const float offset : {-0.1f, -0.05f, 0.f}) {  // wheel centre in from the edge
          s = Straight(d, s, 200.f);
          rig.PutCar(s, side * (kerb + std::abs(track) + offset), side * drift, kmh);
          s += 200.f;
          for (int i = 0; i < 60; ++i) rig.Step({.throttle = rig.SpeedKmh() < kmh ? 0.4f : 0.f});
          strikes = 0;
          float tilt = 0.f, rollRate = 0.f;
          for (int i = 0; i < 180; ++i) {
            if (i % 30 == 0) rig.ClearObstacles();
            rig.Step({.throttle = rig.SpeedKmh() < kmh ? 0.4f : 0.f});
            tilt = std::max(tilt, Tilt(rig));
            const Transform& t = rig.CarObject()->GetTransform();
            rollRate = std::max(rollRate, std::abs(glm::dot(body->AngularVelocity(), t.Forward())));
          }
          const std::string where = std::to_string(static_cast<int>(kmh)) + " km/h, drift " +
                                    std::to_string(drift) + ", wheel " + std::to_string(offset) +
                                    " m in, side " + std::to_string(side);
          EXPECT_EQ(strikes, 0) << where;
          EXPECT_LT(tilt, 9.f) << where;
          EXPECT_LT(rollRate, 0.7f) << where;  // rad/s: no jolt
        }
      }
    }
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

TEST(CityWallTest, StruckAt30DegreesAnd140KmhTheCarGlancesOffTheBuildingWallOnItsWheels) {
  // Driven at the wall before the buildings at 30 degrees and 140 km/h, from the pavement or
  // from the road over the kerb, throttle held and struck at a dozen places along it: straight on,
  // steering on into the wall, or steering away once there as a driver would. A car glances off a
  // wall, spinning, and rocks on its springs; it does not roll. The wall used to push on the top of
  // the body's box, half a metre over the centre of mass, and tipped the car; leaning, its wheels
  // stood on the wall and pushed it over.
  DriveRig rig("night_moderncity");
  const RoadDesign& d = rig.Design();
  EmptyStreets(rig);
  const float wall = d.BarrierLine().line;
  enum class Driver { Straight, Into, Away };
  float s = rig.Place().s + 200.f;
  for (const Driver driver : {Driver::Straight, Driver::Into, Driver::Away}) {
    for (const float from : {3.5f, 6.f, 9.f}) {  // metres from the wall: pavement to road
      for (const float side : {1.f, -1.f}) {
        for (int place = 0; place < 12; ++place) {  // struck at places 0.37 m apart
          s = Straight(d, s, 300.f);
          rig.PutCar(s + 0.37f * static_cast<float>(place), side * (wall - from), side * 30.f,
                     140.f);
          s += 400.f;
          const int rescues = rig.Manager()->RescueCount();
          float tilt = 0.f, widest = 0.f;
          for (int i = 0; i < 300; ++i) {
            if (i % 30 == 0) rig.ClearObstacles();  // the wall alone
            const bool there = widest > wall - 2.2f;
            const float steer = driver == Driver::Into            ? side
                                : driver == Driver::Away && there ? -side
                                                                  : 0.f;
            rig.Step({.throttle = 1.f, .steer = steer});
            widest = std::max(widest, rig.Place().lateral * side);
            tilt = std::max(tilt, Tilt(rig));
          }
          const std::string where = "driver " + std::to_string(static_cast<int>(driver)) +
                                    ", from " + std::to_string(from) + " m, side " +
                                    std::to_string(side) + ", place " + std::to_string(place);
          EXPECT_GT(widest, wall - 2.f) << where;  // it did reach the wall
          EXPECT_LT(tilt, 20.f) << where;
          EXPECT_GT(rig.CarObject()->GetTransform().Up().y, 0.95f) << where;
          EXPECT_EQ(rig.Manager()->RescueCount(), rescues) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace gh
