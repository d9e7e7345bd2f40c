#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/scenes/drive/CrashScripts.h"
#include "content/scenes/drive/DriveRig.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficFlow.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/BehaviourPreset.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "session/GameCanvas.h"
#include "session/GameManager.h"
#include "session/ScoreCounter.h"

namespace gh {
namespace {

// How far from the centre line the farthest corner of the car's body box is, either side.
float DeepestCorner(const Object& car, const RoadDesign& design) {
  float deepest = 0.f;
  for (const BoxCollider* box : car.GetComponentsInChildren<BoxCollider>()) {
    const Transform& t = box->GetTransform();
    const glm::vec3 half = box->Size() * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                            (corner & 4) ? half.z : -half.z);
      std::size_t hint = static_cast<std::size_t>(-1);
      const float lateral = std::abs(design.path->Project(t.TransformPoint(local), hint).lateral);
      deepest = std::max(deepest, lateral);
    }
  }
  return deepest;
}

float Heading(const Object& car, const RoadDesign& design, float s) {
  // Degrees between the car's nose and the +s direction of the road.
  const RoadFrame f = design.path->At(s);
  glm::vec3 forward = car.GetTransform().Forward();
  forward.y = 0.f;
  forward = glm::normalize(forward);
  return glm::degrees(std::acos(std::clamp(glm::dot(forward, f.forward), -1.f, 1.f)));
}

TEST(CrashTableTest, AfterEveryCrashTheCarDrivesOnAndTheTrafficFlowsWithinTenSeconds) {
  struct Case {
    const char* location;
    CrashCase crash;
    std::uint64_t seed;
  };
  std::vector<Case> cases;
  for (const CrashCase crash : kCrashCases) cases.push_back({"Day_Classic", crash, 1});
  // Traffic seeds that once left the car stuck behind the wreck or the traffic standing.
  cases.insert(cases.end(), {{"Day_Classic", CrashCase::RearEnd60, 4},
                             {"Day_Classic", CrashCase::SpinIntoQueue, 4},
                             {"Day_Classic", CrashCase::RearEnd140, 8},
                             {"night_moderncity", CrashCase::SpinIntoQueue, 8},
                             // One lane each way: the queue behind the wreck restarting.
                             {"Day_Greenlands", CrashCase::RearEnd60, 1},
                             {"Day_Greenlands", CrashCase::SpinIntoQueue, 1},
                             {"Day_Greenlands", CrashCase::SpinIntoQueue, 3},
                             {"Day_Greenlands", CrashCase::HeadOn, 3},
                             // The player's car once nudging on against a car in its way.
                             {"Day_Classic", CrashCase::RearEnd140, 6},
                             // The spin once sliding past the queue on three lanes.
                             {"night_moderncity", CrashCase::SpinIntoQueue, 4},
                             {"night_moderncity", CrashCase::SpinIntoQueue, 6},
                             // Backing out of the oncoming lanes, once closed in by the cars
                             // stopped facing it.
                             {"Day_Classic", CrashCase::SpinIntoQueue, 8},
                             // A wreck at the far side of the oncoming lane, facing the wrong
                             // way: the queue behind it once waited for it to turn round.
                             {"Day_Greenlands", CrashCase::SpinIntoQueue, 7},
                             // Once got away only backwards, closed in by the wreck that
                             // stood facing it.
                             {"night_moderncity", CrashCase::HeadOn, 8},
                             // A bus rejoined its lane facing the car and stood there: it
                             // now backs off to make room.
                             {"night_moderncity", CrashCase::HeadOn, 3},
                             // A bus facing the car with no room to back off: the car once
                             // thought it could not get round, its side as wide as its nose.
                             {"night_moderncity", CrashCase::HeadOn, 5},
                             // The car once shoved the wreck on at a walking pace.
                             {"Day_Classic", CrashCase::HeadOn, 2},
                             // A wreck lying across the outer lane: taken as only its body's
                             // width, the car heads for that lane and stands in the way.
                             {"Day_Classic", CrashCase::SpinIntoQueue, 6}});
  for (const Case& c : cases) {
    DriveRig rig(c.location, c.seed);
    for (int i = 0; i < 120; ++i) rig.Step(rig.Follow(1.75f, 60.f));  // rolling, traffic about
    const CrashOutcome out = PlayCrash(rig, c.crash);
    SCOPED_TRACE(std::string(c.location) + ": " + std::string(Name(c.crash)) + ", seed " +
                 std::to_string(c.seed));
    ASSERT_TRUE(out.crashed);
    EXPECT_GE(out.moveAgain, 0.0);
    EXPECT_LT(out.moveAgain, 10.0);
    EXPECT_GE(out.flowAgain, 0.0);
    EXPECT_LT(out.flowAgain, 10.0);
    EXPECT_EQ(out.rescues, 0);
  }
}

TEST(CrashTableTest, OnOneLaneEachWayTheQueueBehindACarAcrossTheRoadFlowsAgainSoon) {
  // Greenlands: nowhere to pull out round a car standing across the road. Over several
  // traffic seeds, as how long a queue takes to clear depends on where the cars were: once
  // the car drives off, the queue moves off car after car (or, where it stood out of sight
  // long enough, its cars were taken away and came back ahead).
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    DriveRig rig("Day_Greenlands", seed);
    for (int i = 0; i < 120; ++i) rig.Step(rig.Follow(1.75f, 60.f));
    const CrashOutcome out = PlayCrash(rig, CrashCase::StopAcrossLanes);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(out.crashed);
    EXPECT_GE(out.moveAgain, 0.0);
    EXPECT_LT(out.moveAgain, 10.0);
    EXPECT_GE(out.flowAgain, 0.0);
    EXPECT_LT(out.flowAgain, 10.0);
  }
}

TEST(RailImpactTest, AtAnySpeedAndAngleTheCarStaysOnTheRoadSideOfTheBarrier) {
  // The car thrown at the guard rails (the building line in the city) on either side, from
  // 120 km/h up to the 400 km/h of nitro on a fully upgraded car, glancing and head on: it
  // must stay on the road side of both barriers, never pushed through one or through the
  // surface (the rescue would hide that, so it must not be needed either).
  for (const char* location : {"Day_Classic", "Day_Greenlands", "night_moderncity"}) {
    DriveRig rig(location);
    const RoadDesign& d = rig.Design();
    const float line = d.BarrierLine().line;
    ASSERT_GT(line, d.DrivableEdge()) << location;
    rig.Traffic()->SetKeepMinimum(false);
    rig.Traffic()->SetDensity(0.f);
    rig.Traffic()->ClearAround(rig.Position(), 1e6f);  // the barrier alone
    float s = rig.Place().s + 200.f;
    for (const float kmh : {120.f, 200.f, 280.f, 320.f, 400.f}) {
      for (const float angle : {12.f, 30.f, 60.f}) {
        for (const float side : {1.f, -1.f}) {
          rig.PutCar(s, side * (line - 5.f), side * angle, kmh);
          s += 400.f;  // a fresh stretch each time
          const int rescues = rig.Manager()->RescueCount();
          float lowest = 1e9f, widest = 0.f, last = 0.f, lastCorner = 1e9f;
          for (int i = 0; i < 150; ++i) {
            if (i % 30 == 0) rig.ClearObstacles();  // the barrier alone
            rig.Step({});
            lowest = std::min(lowest, rig.Place().height);
            const glm::vec3 centre =
                rig.CarObject()->GetComponent<Rigidbody>()->WorldCenterOfMass();
            std::size_t hint = static_cast<std::size_t>(-1);
            // Either side: on a bend the car may reach the far one first.
            last = std::abs(d.path->Project(centre, hint).lateral);
            widest = std::max(widest, last);
            // Over the last quarter second: a car bounced across the road may be meeting the
            // other barrier in the very last frame, a corner in by a step's travel.
            if (i >= 135) lastCorner = std::min(lastCorner, DeepestCorner(*rig.CarObject(), d));
          }
          const std::string where = std::string(location) + " at " + std::to_string(kmh) +
                                    " km/h, " + std::to_string(angle) + " degrees, side " +
                                    std::to_string(side);
          EXPECT_GT(lowest, -0.5f) << where;
          EXPECT_GT(widest, line - 2.5f) << where;  // it did get to the barrier
          // The centre never behind the face (give or take a hand's width: at 400 km/h a
          // corner is over a metre in within a physics step before it is pushed out).
          EXPECT_LT(widest, line + 0.1f) << where;
          // Ends clear of the face: no corner of the body left in the barrier, the centre
          // in front of it (the body's box starts above the centre of mass, so a car
          // resting with its underside against the face has its centre close to it).
          EXPECT_LT(lastCorner, line + 0.1f) << where;
          EXPECT_LT(last, line - 0.05f) << where;
          EXPECT_EQ(rig.Manager()->RescueCount(), rescues) << where;
        }
      }
    }
  }
}

TEST(NearMissRunTest, CruisingInOnesLaneEarnsNothingWeavingCloseEarnsMost) {
  // Ninety seconds of each, from a rolling start.
  auto points = [](float kmh, auto script) {
    DriveRig rig("Day_Classic");
    rig.PutCar(rig.Place().s + 100.f, 1.75f, 0.f, kmh);
    const int before = rig.Counter()->Score;
    for (int i = 0; i < 60 * 90; ++i) rig.Step(script(rig));
    return rig.Counter()->Score - before;
  };
  const int cruising = points(80.f, [](DriveRig& rig) { return rig.Follow(1.75f, 80.f); });
  const int spinning = points(
      80.f, [](DriveRig& rig) { return rig.Time() < 4.0 ? rig.Follow(6.f, 80.f) : rig.Spin(); });
  const int weaving = points(110.f, [](DriveRig& rig) { return rig.Weave(120.f, 0.45f); });
  EXPECT_LE(cruising, 200);  // a stray pass at most
  EXPECT_LE(spinning, 200);
  EXPECT_GT(weaving, 3 * std::max(cruising, 100));
}

class RespawnTest : public ::testing::Test {
 protected:
  DriveRig rig_{"Day_Classic"};
  void Settle(double seconds) {
    for (double t = 0.0; t < seconds; t += DriveRig::kFrame) rig_.Step({});
  }
};

TEST_F(RespawnTest, OffTheRoadTheCarIsPutAboveTheNearestLaneOfItsWayHeadingAlongIt) {
  const RoadDesign& d = rig_.Design();
  const float s = rig_.Place().s + 300.f;
  rig_.PutCar(s, d.DrivableEdge() + 6.f, 20.f, 0.f);  // in the field beside the road
  Settle(1.0);
  rig_.Manager()->OnRespawn();
  const glm::vec3 p = rig_.Position();
  const RoadPlace place = rig_.Place();
  EXPECT_NEAR(place.lateral, 5.25f, 0.1f);  // the outer +s lane, the nearest one
  EXPECT_NEAR(p.y, d.path->PointAt(place.s, 5.25f).y + 3.f, 0.1f);
  EXPECT_LT(Heading(*rig_.CarObject(), d, place.s), 1.f);
  Settle(2.0);
  EXPECT_TRUE(rig_.Place().onLanes);
  EXPECT_LT(std::abs(rig_.Place().height), 1.5f);  // landed on the road
}

TEST_F(RespawnTest, FacingAcrossTheRoadTheCarIsTurnedAlongItsLaneOfTravel) {
  const RoadDesign& d = rig_.Design();
  const float s = rig_.Place().s + 300.f;
  // In the inner oncoming lane, nose to the left, rolling back toward smaller s.
  rig_.PutCar(s, -1.75f, -80.f, 0.f);
  Settle(0.5);
  Rigidbody* body = rig_.CarObject()->GetComponent<Rigidbody>();
  body->SetVelocity(-d.path->At(s).forward * 4.f);
  rig_.Manager()->OnRespawn();
  const RoadPlace place = rig_.Place();
  EXPECT_NEAR(place.lateral, -1.75f, 0.1f);  // the nearest lane going its way (-s)
  EXPECT_GT(Heading(*rig_.CarObject(), d, place.s), 179.f);
}

TEST_F(RespawnTest, OnItsLaneTheCarIsLiftedAndSetUprightKeepingItsHeading) {
  const float s = rig_.Place().s + 300.f;
  rig_.PutCar(s, 1.75f, 15.f, 0.f);
  Settle(1.0);
  Object& car = *rig_.CarObject();
  car.GetTransform().SetRotation(car.GetTransform().Rotation() *
                                 glm::angleAxis(glm::radians(170.f), glm::vec3(0.f, 0.f, 1.f)));
  const glm::vec3 before = rig_.Position();
  rig_.Manager()->OnRespawn();
  EXPECT_NEAR(rig_.Position().y, before.y + 3.f, 1e-3f);
  EXPECT_NEAR(rig_.Position().x, before.x, 1e-3f);
  EXPECT_GT(car.GetTransform().Up().y, 0.999f);
  EXPECT_NEAR(Heading(car, rig_.Design(), s), 15.f, 1.5f);
}

TEST_F(RespawnTest, TheCarsInTheWayLeaveAndTheCarDrivesOff) {
  // Nose to nose with a car standing in the lane (near enough to be a dynamic body), a
  // queue behind it: after RESPAWN the cars are gone and full throttle gets going.
  const float s = rig_.Place().s + 300.f;
  rig_.PutCar(s, 1.75f, 0.f, 0.f);
  const int lane = rig_.Lanes(1).front();
  for (const float ahead : {5.f, 11.f}) {
    const int slot = rig_.PutTraffic(lane, s + ahead, 0.f, 0.f);
    ASSERT_GE(slot, 0);
  }
  for (int i = 0; i < 30; ++i) rig_.Step({.brake = 1.f});
  ASSERT_GT(rig_.Traffic()->DynamicCars(), 0);
  rig_.Manager()->OnRespawn();
  auto inTheWay = [&] {
    int n = 0;
    for (const TrafficCar& c : rig_.Flow()->Cars()) {
      if (c.mode == TrafficCarMode::Parked) continue;
      glm::vec3 d = rig_.Design().path->PointAt(c.s, c.lateral) - rig_.Position();
      d.y = 0.f;
      if (glm::length(d) < GameManager::kRespawnClearance) ++n;
    }
    return n;
  };
  EXPECT_EQ(inTheWay(), 0);
  for (int i = 0; i < 60 * 2; ++i) rig_.Step({});
  for (int i = 0; i < 60 * 3; ++i) rig_.Step(rig_.Follow(1.75f, 80.f, 1, 15.f, false));
  EXPECT_GT(rig_.SpeedKmh(), 25.f);
}

TEST_F(RespawnTest, ACarBelowTheRoadIsPutBackOnItAtOnce) {
  const float s = rig_.Place().s + 300.f;
  rig_.PutCar(s, 1.75f, 0.f, 0.f);
  Settle(0.5);
  Object& car = *rig_.CarObject();
  car.GetTransform().SetPosition(car.GetTransform().Position() - glm::vec3(0.f, 12.f, 0.f));
  Settle(0.1);
  EXPECT_EQ(rig_.Manager()->RescueCount(), 1);
  Settle(2.0);
  EXPECT_TRUE(rig_.Place().onLanes);
  EXPECT_LT(std::abs(rig_.Place().height), 1.5f);
}

TEST_F(RespawnTest, ACarLeftOnItsRoofOrSideIsPutBackOnItsWheels) {
  // No wheel on the road, so no control can help: after a few seconds at rest the car is
  // righted as RESPAWN does. A car on its wheels is left alone, however long it stands.
  // Dropped on its side the car may tip back onto its wheels by itself (its body's box
  // starts just under its centre of mass); either way it ends on its wheels.
  enum class Rescue { Needed, Never, Either };
  struct Case {
    const char* what;
    float rollDegrees;
    Rescue rescue;
  };
  const Case cases[] = {{"on its roof", 180.f, Rescue::Needed},
                        {"on its side", 90.f, Rescue::Either},
                        {"on its wheels", 0.f, Rescue::Never}};
  float s = rig_.Place().s + 300.f;
  for (const Case& c : cases) {
    rig_.PutCar(s, 1.75f, 0.f, 0.f);
    s += 200.f;
    Object& car = *rig_.CarObject();
    Transform& t = car.GetTransform();
    t.SetRotation(t.Rotation() * glm::angleAxis(glm::radians(c.rollDegrees), glm::vec3(0, 0, 1)));
    t.SetPosition(t.Position() + glm::vec3(0.f, 1.f, 0.f));
    const int rescues = rig_.Manager()->RescueCount();
    Settle(2.0);
    EXPECT_EQ(rig_.Manager()->RescueCount(), rescues) << c.what << ": too soon";
    Settle(3.0);
    const int done = rig_.Manager()->RescueCount() - rescues;
    if (c.rescue != Rescue::Either) {
      EXPECT_EQ(done, c.rescue == Rescue::Needed ? 1 : 0) << c.what;
    }
    EXPECT_LE(done, 1) << c.what;
    EXPECT_GT(car.GetTransform().Up().y, 0.9f) << c.what;
  }
}

TEST(SpawnPointTest, EverySpawnPointAndTheSpawnedCarLieInsideALane) {
  for (const RoadDesign& d : {RoadDesign::Classic(), RoadDesign::Greenlands(),
                              RoadDesign::NightCity(), RoadDesign::Arena()}) {
    for (const auto& [position, rotation] : d.SpawnPoints(4)) {
      std::size_t hint = static_cast<std::size_t>(-1);
      const RoadProjection p = d.path->Project(position, hint);
      bool inside = false;
      for (const TrafficLane& lane : d.lanes)
        if (lane.direction > 0 && std::abs(p.lateral - lane.offset) + 1.f <= d.laneWidth * 0.5f)
          inside = true;
      EXPECT_TRUE(inside) << d.name << " at " << p.lateral;
    }
  }
  for (const char* scene : {"Day_Classic", "Day_Greenlands", "night_moderncity"}) {
    DriveRig rig(scene);
    for (int i = 0; i < 60; ++i) rig.Step({});
    const RoadPlace place = rig.Place();
    ASSERT_TRUE(place.onLanes) << scene;
    bool inside = false;
    for (const TrafficLane& lane : rig.Design().lanes)
      if (std::abs(place.lateral - lane.offset) + 0.95f <= rig.Design().laneWidth * 0.5f)
        inside = true;
    EXPECT_TRUE(inside) << scene << " at " << place.lateral;
  }
}

TEST(DriftBehaviourTest, FullThrottleFromAStandstillPullsAway) {
  auto pullAway = [](int behaviour) {
    DriveRig rig("Day_Classic");
    EXPECT_TRUE(rig.GetEngine().Require<VehicleControllerSettings>().SetBehaviour(behaviour));
    rig.PutCar(rig.Place().s + 300.f, 1.75f, 0.f, 0.f);
    rig.Car()->SetMaxEngineTorque(980.f);  // the strongest car of the catalogue
    for (int i = 0; i < 30; ++i) rig.Step({});
    for (int i = 0; i < 60 * 4; ++i) rig.Step({.throttle = 1.f});
    return rig.SpeedKmh();
  };
  const float normal = pullAway(BehaviourPreset::kNormal);
  const float drift = pullAway(BehaviourPreset::kDrift);
  EXPECT_GT(normal, 30.f);
  EXPECT_GT(drift, normal * 0.75f);
}

TEST(ResultsTest, BehindTheResultsPanelTheCarBrakesToAStopAndIgnoresTheControls) {
  DriveRig rig("Day_Classic");
  rig.GetEngine().Require<VehicleControllerSettings>().SetInputMode(InputMode::Mobile);
  VehicleMobileButtons* buttons = rig.Active().FindObjectOfType<VehicleMobileButtons>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_TRUE(buttons->Shown());
  rig.PutCar(rig.Place().s + 300.f, 1.75f, 0.f, 90.f);
  for (int i = 0; i < 30; ++i) rig.Step(rig.Follow(1.75f, 90.f));
  rig.Active().FindObjectOfType<GameCanvas>()->OnMenu();
  for (int i = 0; i < 60 * 5; ++i) rig.Step({.throttle = 1.f, .steer = 1.f});
  EXPECT_TRUE(rig.Car()->Parked());
  EXPECT_LT(rig.SpeedKmh(), 1.f);
  EXPECT_EQ(rig.Car()->GearLabel() == "R", false);
  EXPECT_FALSE(buttons->Shown());  // the on-screen pedals are off the panel
}

// A lane-keeping drive on "Day_Classic" at seed 1 once went through the road about 104 s in,
// near (2498, -2.2, 2619), and fell for ever.
TEST(WorldTest, TheSeedOneLaneKeepingDriveStaysOnTheRoad) {
  DriveRig rig("Day_Classic", 1);
  float lowest = 1e9f;
  for (int i = 0; i < 60 * 115; ++i) {
    rig.Step(rig.Follow(1.75f, 400.f));
    lowest = std::min(lowest, rig.Place().height);
  }
  EXPECT_GT(lowest, -1.5f);
  EXPECT_EQ(rig.Manager()->RescueCount(), 0);
  EXPECT_TRUE(rig.Place().onLanes || std::abs(rig.Place().lateral) < rig.Design().DrivableEdge());
}

}  // namespace
}  // namespace gh
