#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/traffic/TrafficFlow.h"

namespace gh {
namespace {

std::shared_ptr<RoadPath> StraightRoad(float length) {
  std::vector<glm::vec3> points;
  for (float z = 0.f; z <= length; z += 10.f) points.push_back({0.f, 0.f, z});
  return std::make_shared<RoadPath>(points, false);
}

std::shared_ptr<RoadPath> RingRoad(float radius) {
  std::vector<glm::vec3> points;
  // The last point stops short of the first, and the closed flag joins them; repeating the first
  // would add a segment of no length.
  const int n = 400;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / n;
    points.push_back({radius * std::sin(a), 0.f, radius * std::cos(a)});
  }
  return std::make_shared<RoadPath>(points, true);
}

std::vector<TrafficLane> TwoEachWay() {
  // Offset from the road's centre line comes first, then direction: the lanes at negative offsets
  // run against the road's own direction.
  return {{-5.25f, -1, 70, 100}, {-1.75f, -1, 80, 120}, {1.75f, 1, 80, 120}, {5.25f, 1, 70, 100}};
}

TEST(RoadPathTest, FramesProjectionAndWrapping) {
  const RoadPath road = *RingRoad(500.f);
  EXPECT_NEAR(road.Length(), 2.f * 3.14159f * 500.f, 5.f);
  std::size_t hint = 99999;
  for (float s : {0.f, 700.f, 2900.f}) {
    const glm::vec3 p = road.PointAt(s, 3.f) + glm::vec3(0.f, 1.f, 0.f);
    const RoadProjection proj = road.Project(p, hint);
    EXPECT_NEAR(proj.s, s, 0.5f);
    EXPECT_NEAR(proj.lateral, 3.f, 0.05f);
    EXPECT_NEAR(proj.height, 1.f, 1e-3f);
  }
  // Followed a few metres a step with the hint kept, the same as found from nothing.
  for (float s = road.Length() - 30.f; s < road.Length() + 60.f; s += 3.f) {
    const glm::vec3 p = road.PointAt(s, -2.f);
    std::size_t fresh = 99999;
    const RoadProjection kept = road.Project(p, hint), found = road.Project(p, fresh);
    EXPECT_NEAR(road.Delta(kept.s, found.s), 0.f, 1e-3f) << s;  // a seam's two ends alike
    EXPECT_EQ(kept.lateral, found.lateral) << s;
  }
  EXPECT_NEAR(road.Delta(road.Length() - 10.f, 10.f), 20.f, 1e-2f);  // across the seam
  EXPECT_NEAR(road.Normalise(-5.f), road.Length() - 5.f, 1e-2f);
  const RoadFrame f = road.At(0.f);
  EXPECT_NEAR(glm::dot(f.forward, f.right), 0.f, 1e-5f);
  const RoadPath bad({glm::vec3(NAN), glm::vec3(1.f)}, false);  // refused, never a crash
  EXPECT_GT(bad.Length(), 0.f);
}

TEST(RoadPathTest, AFrameFoundFromAKeptStretchIsTheOneSearchedForAndLapsWrap) {
  const auto ring = RingRoad(500.f);
  const auto straight = StraightRoad(1000.f);
  for (const RoadPath* road : {ring.get(), straight.get()}) {
    const float l = road->Length();
    std::size_t kept = static_cast<std::size_t>(-1);  // none yet, then each call's own
    // Driving on, jumping back and far ahead, and past either end or round a lap.
    for (float s : {0.f, 3.f, 9.99f, 10.f, 25.f, 24.f, 600.f, l - 0.01f, l, l + 7.f, -3.f,
                    2.f * l + 40.f, -l - 40.f}) {
      const RoadFrame want = road->At(s);
      for (std::size_t hint : {kept, std::size_t{0}, road->PointCount() + 5}) {
        const RoadFrame got = road->At(s, hint);
        EXPECT_EQ(got.position, want.position) << s;
        EXPECT_EQ(got.forward, want.forward) << s;
        EXPECT_EQ(hint, road->IndexAt(s)) << s;
      }
      road->At(s, kept);
    }
  }
  const float l = ring->Length();
  EXPECT_NEAR(ring->Normalise(3.f * l + 5.f), 5.f, 0.05f);
  EXPECT_NEAR(ring->Normalise(-2.f * l - 5.f), l - 5.f, 0.05f);
  EXPECT_NEAR(ring->Delta(10.f, 2.f * l + 30.f), 20.f, 0.05f);
  EXPECT_NEAR(ring->Delta(l - 10.f, 10.f), 20.f, 1e-2f);
}

class TrafficFlowTest : public ::testing::Test {
 protected:
  static float Offset(const TrafficFlow& flow, const TrafficCar& car) {
    return flow.Lane(car.lane).offset;
  }
  // A pool of `cars` for a test to place by hand, with the whole road in play.
  static TrafficFlowSettings HandPlaced(int cars) {
    TrafficFlowSettings settings;
    settings.poolSize = cars;
    settings.aheadDistance = settings.behindDistance = 5000.f;
    return settings;
  }
};

TEST_F(TrafficFlowTest, CarsStayOnTheirLanesAndDriveTheirDirection) {
  TrafficFlowSettings settings;
  settings.poolSize = 48;
  settings.laneChanges = false;
  TrafficFlow flow(RingRoad(2000.f), TwoEachWay(), settings);
  TrafficFocus focus;
  flow.Populate(focus);
  ASSERT_EQ(flow.CarsInPlay(), 48);
  std::vector<float> lastS;
  std::vector<std::uint32_t> generation;
  for (const TrafficCar& car : flow.Cars()) {
    lastS.push_back(car.s);
    generation.push_back(car.generation);
  }
  for (int step = 0; step < 50 * 30; ++step) {
    flow.Step(0.02f, focus);
    for (std::size_t i = 0; i < flow.Cars().size(); ++i) {
      const TrafficCar& car = flow.Car(i);
      if (car.mode != TrafficCarMode::Lane) continue;
      ASSERT_EQ(car.lateral, Offset(flow, car));
      const float moved = flow.Road().Delta(lastS[i], car.s);
      // Not a respawn, nor a car backing off to make room for the player standing facing it.
      if (car.generation == generation[i] && car.backing == 0.f) {
        ASSERT_GE(moved * static_cast<float>(flow.Lane(car.lane).direction), 0.f);
      }
      lastS[i] = car.s;
      generation[i] = car.generation;
    }
  }
}

TEST_F(TrafficFlowTest, LaneChangesEndOnALaneOfTheSameDirection) {
  TrafficFlowSettings settings;
  settings.poolSize = 60;
  settings.idleChangeRate = 0.2f;
  TrafficFlow flow(RingRoad(2000.f), TwoEachWay(), settings);
  flow.Populate({});
  int changes = 0;
  std::vector<int> direction;
  for (const TrafficCar& car : flow.Cars()) direction.push_back(flow.Lane(car.lane).direction);
  std::vector<std::uint32_t> generation;
  for (const TrafficCar& car : flow.Cars()) generation.push_back(car.generation);
  for (int step = 0; step < 50 * 60; ++step) {
    flow.Step(0.02f, TrafficFocus{});
    for (std::size_t i = 0; i < flow.Cars().size(); ++i) {
      const TrafficCar& car = flow.Car(i);
      if (car.mode != TrafficCarMode::Lane) continue;
      // A respawned car may land on a lane of the other direction, so the value to compare with is
      // read again.
      if (car.generation != generation[i]) {
        generation[i] = car.generation;
        direction[i] = flow.Lane(car.lane).direction;
      }
      if (car.lane != car.targetLane) {
        // Counts steps spent changing lanes, not separate changes. It only has to show that some
        // change took place, or the checks here would prove nothing.
        ++changes;
        ASSERT_EQ(flow.Lane(car.targetLane).direction, direction[i]);
      }
      ASSERT_EQ(flow.Lane(car.lane).direction, direction[i]);
      // Between its two lanes while changing, on one otherwise.
      const float a = flow.Lane(car.lane).offset, b = flow.Lane(car.targetLane).offset;
      ASSERT_GE(car.lateral, std::min(a, b) - 1e-4f);
      ASSERT_LE(car.lateral, std::max(a, b) + 1e-4f);
    }
  }
  EXPECT_GT(changes, 0);
}

// One lane: a car coming up at 100 km/h on one that has stopped (or on the player).
class BrakingTest : public TrafficFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BrakingTest, BrakesForWhatStandsAheadWithoutTouchingIt) {
  const bool playerAhead = GetParam();
  TrafficFlowSettings settings = HandPlaced(2);
  TrafficFlow flow(StraightRoad(3000.f), {{1.75f, 1, 100, 100}}, settings);
  TrafficFocus player{1500.f, 1.9f, 0.f, 2.3f, 1.f};
  std::optional<TrafficFocus> focus;
  float obstacleHalf = 2.25f;
  if (playerAhead) {
    focus = player;
    obstacleHalf = player.halfLength;
  } else {
    ASSERT_TRUE(flow.PlaceCar(1, 0, 1500.f, 0.f));
    flow.Detach(1);  // broken down, held by physics
  }
  flow.Step(0.02f, focus);
  ASSERT_TRUE(flow.PlaceCar(0, 0, 1300.f, 100.f));
  float minGap = 1e9f;
  for (int step = 0; step < 50 * 60; ++step) {
    flow.Step(0.02f, focus);
    minGap = std::min(minGap, 1500.f - flow.Car(0).s - obstacleHalf - 2.25f);
  }
  EXPECT_LT(flow.Car(0).speed, 0.05f);
  EXPECT_GT(minGap, 1.f);
  EXPECT_LT(minGap, 10.f);  // it closed up; it did not stop far away
}

// Runs the test twice: false for the stopped car, true for the player.
INSTANTIATE_TEST_SUITE_P(StoppedCarOrPlayer, BrakingTest, ::testing::Bool());

TEST_F(TrafficFlowTest, AQueueMovesOffCarAfterCarAsTheHeadPullsAway) {
  // Six cars stopped behind a stalled one, which then drives off: each moves off well under
  // a second after the one ahead (not once a full following gap has opened), and none
  // closes up on the car ahead on the way.
  constexpr int kCars = 7;
  TrafficFlowSettings settings = HandPlaced(kCars);
  settings.laneChanges = settings.passing = false;
  TrafficFlow flow(StraightRoad(3000.f), {{1.75f, 1, 60, 60}}, settings);
  ASSERT_TRUE(flow.PlaceCar(0, 0, 1500.f, 0.f));  // stalled at the head
  for (int i = 1; i < kCars; ++i)
    ASSERT_TRUE(flow.PlaceCar(static_cast<std::size_t>(i), 0, 1500.f - 12.f * i, 30.f));
  const float dt = 0.02f;
  for (int step = 0; step < 50 * 15; ++step) flow.Step(dt, std::nullopt);  // queued up
  for (int i = 0; i < kCars; ++i) ASSERT_LT(flow.Car(static_cast<std::size_t>(i)).speed, 0.2f);
  flow.SetDesiredSpeed(0, 60.f);
  std::vector<float> movedOff(kCars, -1.f);
  float closest = 1e9f;
  for (int step = 0; step < 50 * 20; ++step) {
    flow.Step(dt, std::nullopt);
    for (int i = 0; i < kCars; ++i) {
      const TrafficCar& c = flow.Car(static_cast<std::size_t>(i));
      if (movedOff[i] < 0.f && c.speed > 1.f) movedOff[i] = step * dt;
      if (i > 0)
        closest = std::min(closest, flow.Car(static_cast<std::size_t>(i - 1)).s - c.s - 4.5f);
    }
  }
  for (int i = 1; i < kCars; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(movedOff[i], 0.f);
    EXPECT_LT(movedOff[i] - movedOff[i - 1], 0.8f);
  }
  EXPECT_GT(closest, 1.5f);
}

TEST_F(TrafficFlowTest, ACarStoppedFacingThePlayerKeepsItsGapAsThePlayerBacksAway) {
  // The player stands in the lane, the car comes up and stops; then the player rolls away
  // from it at a walking pace for six seconds. Backing out nose to the car (or turning
  // across the road), it is not followed: the gap opens by what the player went. Driving
  // off tail to the car, it is: the car moves up behind it.
  struct Case {
    const char* what;
    float forwardAlong;  // the player's nose: -1 facing the car, 0 across the road, 1 away
    bool followed;
  };
  const Case cases[] = {
      {"facing it", -1.f, false}, {"across the road", 0.f, false}, {"tail to it", 1.f, true}};
  for (const Case& c : cases) {
    TrafficFlowSettings settings = HandPlaced(1);
    settings.laneChanges = settings.passing = false;
    TrafficFlow flow(StraightRoad(3000.f), {{1.75f, 1, 60, 60}}, settings);
    TrafficFocus player{1500.f, 1.75f, 0.f, 2.3f, 1.f, c.forwardAlong};
    ASSERT_TRUE(flow.PlaceCar(0, 0, 1440.f, 50.f));
    const float dt = 0.02f;
    for (int step = 0; step < 50 * 15; ++step) flow.Step(dt, player);
    ASSERT_LT(flow.Car(0).speed, 0.1f) << c.what;
    const float stopped = player.s - flow.Car(0).s;
    player.velocityAlong = 1.5f;
    for (int step = 0; step < 50 * 6; ++step) {
      player.s += player.velocityAlong * dt;
      flow.Step(dt, player);
    }
    const float opened = player.s - flow.Car(0).s - stopped;
    if (c.followed) {
      EXPECT_LT(opened, 4.f) << c.what;
    } else {
      EXPECT_GT(opened, 8.5f) << c.what;  // the 9 m the player went
    }
  }
}

TEST_F(TrafficFlowTest, ACarStoppedFacingThePlayerStandingInItsLaneBacksOffToMakeRoom) {
  // The player stands (or crawls) in the lane facing the car, which comes up and stops. After
  // a short wait it backs off a few metres, then holds; not into a car stopped close behind
  // it, and not for a player going its way.
  struct Case {
    const char* what;
    float forwardAlong;
    float crawl;  // the player's m/s toward the car
    bool carBehind;
    float backsMin, backsMax;
  };
  const Case cases[] = {{"facing it, standing", -1.f, 0.f, false, 3.5f, 4.5f},
                        {"facing it, crawling", -1.f, 0.3f, false, 3.5f, 4.5f},
                        {"a car close behind it", -1.f, 0.f, true, -0.1f, 0.6f},
                        {"tail to it", 1.f, 0.f, false, -0.1f, 0.1f}};
  for (const Case& c : cases) {
    TrafficFlowSettings settings = HandPlaced(2);
    settings.laneChanges = settings.passing = false;
    TrafficFlow flow(StraightRoad(3000.f), {{1.75f, 1, 60, 60}}, settings);
    TrafficFocus player{1500.f, 1.75f, 0.f, 2.3f, 1.f, c.forwardAlong};
    ASSERT_TRUE(flow.PlaceCar(0, 0, 1440.f, 50.f));
    if (c.carBehind) {
      ASSERT_TRUE(flow.PlaceCar(1, 0, 1400.f, 50.f));
    }
    const float dt = 0.02f;
    float farthest = 0.f;  // where it came to rest
    for (int step = 0; step < 50 * 16; ++step) {
      flow.Step(dt, player);
      farthest = std::max(farthest, flow.Car(0).s);
      player.velocityAlong = flow.Car(0).speed < 0.5f ? -c.crawl : 0.f;
      player.s += player.velocityAlong * dt;
    }
    EXPECT_LT(flow.Car(0).speed, 0.1f) << c.what;
    const float held = flow.Car(0).s;
    for (int step = 0; step < 50 * 6; ++step) flow.Step(dt, player);
    EXPECT_NEAR(flow.Car(0).s, held, 0.05f) << c.what;  // it holds once done
    const float stopped = farthest;
    const float backed = stopped - flow.Car(0).s;
    EXPECT_GT(backed, c.backsMin) << c.what;
    EXPECT_LT(backed, c.backsMax) << c.what;
    if (c.carBehind) {  // it keeps the minimum gap to the car behind (bodies 4.5 m long)
      EXPECT_GT(flow.Car(0).s - flow.Car(1).s - 4.5f, settings.minimumGap - 0.1f) << c.what;
    }
  }
}

TEST_F(TrafficFlowTest, ACarFacingThePlayerStoppedOnTheShoulderEdgesPastItWhenThereIsRoom) {
  // The player stands on the shoulder turned toward the road, its body reaching into the
  // lane. With room left in the lane (its body as it lies across the road) the car coming
  // toward it edges by at a crawl, clear of it; reaching farther in, the player is waited for.
  struct Case {
    const char* what;
    float lateral;  // of the player's middle; it takes 1.6 m either side across the road
    bool passes;
  };
  for (const Case& c :
       {Case{"a little into the lane", 8.1f, true}, Case{"well into the lane", 7.1f, false}}) {
    TrafficFlowSettings settings = HandPlaced(1);
    settings.laneChanges = false;
    TrafficFlow flow(StraightRoad(3000.f), TwoEachWay(), settings);
    const TrafficFocus player{1500.f, c.lateral, 0.f, 1.8f, 1.6f, -0.8f};
    ASSERT_TRUE(flow.PlaceCar(0, 3, 1440.f, 50.f));  // the outer lane, at 5.25 m
    const float dt = 0.02f;
    float fastestAlongside = 0.f, closest = 1e9f;
    for (int step = 0; step < 50 * 40; ++step) {
      flow.Step(dt, player);
      const TrafficCar& car = flow.Car(0);
      if (std::abs(car.s - player.s) < 2.25f + 1.8f) {
        fastestAlongside = std::max(fastestAlongside, car.speed);
        closest = std::min(closest, (c.lateral - 1.6f) - (car.lateral + 0.9f));
      }
    }
    const TrafficCar& car = flow.Car(0);
    if (c.passes) {
      EXPECT_GT(car.s, 1520.f) << c.what;
      EXPECT_LT(fastestAlongside, 3.2f) << c.what;  // at a crawl
      EXPECT_GT(closest, 0.3f) << c.what;           // clear of the player's side
      EXPECT_NEAR(car.lateral, 5.25f, 0.01f) << c.what;
    } else {
      EXPECT_LT(car.s, 1500.f - 2.25f - 1.8f) << c.what;
      EXPECT_LT(car.speed, 0.1f) << c.what;
    }
  }
}

TEST_F(TrafficFlowTest, OnOneLaneEachWayAQueuedCarGoesRoundAStandingOneWhenTheWayIsClear) {
  // A car stands in the lane; the one behind stops, then goes round it through the oncoming
  // lane, but only once the car coming the other way has gone by, and is back on its line.
  TrafficFlowSettings settings = HandPlaced(3);
  TrafficFlow flow(StraightRoad(3000.f), {{-1.75f, -1, 60, 60}, {1.75f, 1, 60, 60}}, settings);
  ASSERT_TRUE(flow.PlaceCar(0, 1, 1500.f, 0.f));  // standing
  ASSERT_TRUE(flow.PlaceCar(1, 1, 1440.f, 50.f));
  ASSERT_TRUE(flow.PlaceCar(2, 0, 1620.f, 60.f));  // coming the other way
  const float dt = 0.02f;
  float widestBeforeMet = 0.f;
  bool stopped = false;
  for (int i = 0; i < 50 * 25; ++i) {
    flow.Step(dt, std::nullopt);
    const TrafficCar& c = flow.Car(1);
    if (c.speed < 0.5f) stopped = true;
    if (flow.Car(2).s > c.s) widestBeforeMet = std::max(widestBeforeMet, 1.75f - c.lateral);
  }
  EXPECT_TRUE(stopped);
  EXPECT_LT(widestBeforeMet, 0.5f);  // it waited for the oncoming car
  EXPECT_GT(flow.Car(1).s, 1530.f);  // past the standing car
  EXPECT_NEAR(flow.Car(1).lateral, 1.75f, 0.01f);
  EXPECT_EQ(flow.Car(1).lane, 1);
  EXPECT_LT(flow.Car(0).s, 1505.f);  // still standing (at its creep)
}

TEST_F(TrafficFlowTest, OnOneLaneEachWayAQueuedCarEdgesPastAWreckAtTheFarSideOfItsLane) {
  // A knocked car lies in the lane: at its far side from the oncoming lane it leaves room,
  // and the car stopped behind it edges past with a car coming the other way, staying clear
  // of that car's line; across the middle of the lane it goes round only once that car has
  // gone by.
  struct Case {
    const char* what;
    float wreckLateral;
    bool edges;
  };
  for (const Case& c : {Case{"at the far side", 2.7f, true}, Case{"in the middle", 1.75f, false}}) {
    TrafficFlowSettings settings = HandPlaced(3);
    TrafficFlow flow(StraightRoad(3000.f), {{-1.75f, -1, 60, 60}, {1.75f, 1, 60, 60}}, settings);
    ASSERT_TRUE(flow.PlaceCar(0, 1, 1500.f, 0.f));
    flow.Detach(0);
    flow.UpdateDetached(0, 1500.f, c.wreckLateral, 0.f, 0.9f, 2.25f);
    ASSERT_TRUE(flow.PlaceCar(1, 1, 1440.f, 50.f));
    ASSERT_TRUE(flow.PlaceCar(2, 0, 1620.f, 25.f));  // coming the other way
    const float dt = 0.02f;
    float widest = 0.f;
    bool stopped = false, pastFirst = false;
    for (int i = 0; i < 50 * 40; ++i) {
      flow.Step(dt, std::nullopt);
      const TrafficCar& car = flow.Car(1);
      if (car.speed < 0.5f) stopped = true;
      widest = std::max(widest, 1.75f - car.lateral);
      if (car.s > 1505.f && flow.Car(2).s > 1505.f) pastFirst = true;
    }
    EXPECT_TRUE(stopped) << c.what;
    EXPECT_EQ(pastFirst, c.edges) << c.what;
    if (c.edges) {
      EXPECT_LT(widest, 1.25f) << c.what;  // kept off the oncoming car's line
    }
    EXPECT_GT(flow.Car(1).s, 1530.f) << c.what;  // past the wreck either way
    EXPECT_NEAR(flow.Car(1).lateral, 1.75f, 0.01f) << c.what;
  }
}

TEST_F(TrafficFlowTest, CarsLeftBehindRespawnAheadOutOfSight) {
  TrafficFlowSettings settings;
  settings.poolSize = 40;
  TrafficFlow flow(RingRoad(4000.f), TwoEachWay(), settings);
  TrafficFocus focus;
  focus.velocityAlong = 60.f;  // 216 km/h, faster than any of them
  flow.Populate(focus);
  std::vector<std::uint32_t> generation;
  for (const TrafficCar& car : flow.Cars()) generation.push_back(car.generation);
  int respawnedAhead = 0;
  for (int step = 0; step < 50 * 120; ++step) {
    // The focus moves 1.2 m per step, before Step, so the flow and the checks below use the same
    // position. Normalise keeps it on the ring after the seam.
    focus.s = flow.Road().Normalise(focus.s + focus.velocityAlong * 0.02f);
    flow.Step(0.02f, focus);
    for (std::size_t i = 0; i < flow.Cars().size(); ++i) {
      const TrafficCar& car = flow.Car(i);
      const float rel = flow.Road().Delta(focus.s, car.s);
      if (car.generation != generation[i]) {
        generation[i] = car.generation;
        // New cars must appear no nearer than spawnAheadMin and no farther than aheadDistance,
        // with a metre of slack.
        ASSERT_GE(rel, settings.spawnAheadMin - 1.f);
        ASSERT_LE(rel, settings.aheadDistance + 1.f);
        ++respawnedAhead;
      }
      // Holds for every car at each step: one that drops past the rear limit has to be recycled
      // and may not trail on.
      ASSERT_GE(rel, -settings.behindDistance - 2.f);
    }
  }
  // 7.2 km at 216 km/h: the pool went round many times and stayed full.
  EXPECT_GT(respawnedAhead, 100);
  EXPECT_GE(flow.CarsInPlay(), 38);
}

TEST_F(TrafficFlowTest, LoweringTheDensityRetiresCarsOnlyWhenTheyAreRecycled) {
  TrafficFlowSettings settings;
  settings.poolSize = 60;
  TrafficFlow flow(RingRoad(4000.f), TwoEachWay(), settings);
  TrafficFocus focus;
  focus.velocityAlong = 50.f;
  flow.Populate(focus);
  const int before = flow.CarsInPlay();
  ASSERT_GT(before, 50);
  flow.SetActiveCount(40);
  EXPECT_EQ(flow.CarsInPlay(), before);  // nobody vanishes in view
  // 60 s at 50 m/s takes the focus 3 km along a ring of about 25 km, so it leaves cars behind
  // without lapping them.
  for (int step = 0; step < 50 * 60; ++step) {
    focus.s = flow.Road().Normalise(focus.s + focus.velocityAlong * 0.02f);
    flow.Step(0.02f, focus);
  }
  EXPECT_EQ(flow.CarsInPlay(), 40);
  flow.SetActiveCount(60);
  flow.Step(0.02f, focus);
  // Raising the count again brings cars back within a single step, unlike lowering it.
  EXPECT_GT(flow.CarsInPlay(), 40);
}

TEST_F(TrafficFlowTest, TheSameSeedGivesTheSameTraffic) {
  auto run = [](std::uint64_t seed) {
    TrafficFlowSettings settings;
    settings.seed = seed;
    TrafficFlow flow(RingRoad(3000.f), TwoEachWay(), settings);
    flow.SetBodies({{4.5f, 0.9f, 3.f}, {11.f, 1.25f, 1.f}});
    TrafficFocus focus{0.f, 1.75f, 40.f};
    flow.Populate(focus);
    // A full minute of steps gives a small difference between two runs time to grow and show.
    for (int i = 0; i < 50 * 60; ++i) {
      focus.s = flow.Road().Normalise(focus.s + focus.velocityAlong * 0.02f);
      flow.Step(0.02f, focus);
    }
    // Folds every car's state into one number. The factor applied at each turn makes the order of
    // the cars count, and the exact comparison below demands identical results, not merely close
    // ones.
    double hash = 0.0;
    for (const TrafficCar& car : flow.Cars())
      hash = hash * 1.000001 + car.s * 3.0 + car.lateral + car.speed + car.generation;
    return hash;
  };
  EXPECT_EQ(run(11), run(11));
  // Without this, a flow that ignored its seed would pass too.
  EXPECT_NE(run(11), run(12));
}

}  // namespace
}  // namespace gh
