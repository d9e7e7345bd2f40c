#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/traffic/TrafficVehicle.h"

namespace gh {
namespace {

// Fifty steps make one second, so loops written as 50 * n run for n simulated seconds.
constexpr float kStep = 0.02f;

// Points lie 20 m apart along z, both ends included when the length is a multiple of 20: 10000
// gives 501 points. Because the road starts at z = 0 and is straight, distance along it equals
// world z, which the tests rely on when they place cars.
std::shared_ptr<RoadPath> StraightRoad(float length) {
  std::vector<glm::vec3> points;
  for (float z = 0.f; z <= length; z += 20.f) points.push_back({0.f, 0.f, z});
  return std::make_shared<RoadPath>(points, false);
}

// Lanes are 3.5 m apart. Those at negative offsets run toward falling z, the others toward rising
// z.
std::vector<TrafficLane> TwoEachWay() {
  return {{-5.25f, -1, 70, 90}, {-1.75f, -1, 80, 110}, {1.75f, 1, 80, 110}, {5.25f, 1, 70, 90}};
}

std::vector<TrafficBodyModel> Bodies() {
  return {{"Sedan", {1.8f, 1.45f, 4.5f}, 1300.f, 3.f, {}},
          {"Van", {2.f, 2.2f, 5.2f}, 2200.f, 1.f, {}},
          {"Bus", {2.5f, 3.1f, 11.f}, 9000.f, 0.5f, {}}};
}

// A long straight road on flat ground and a scripted player (no body: it is moved by hand).
class TrafficSystemTest : public ::testing::Test {
 protected:
  // One car that stays in play wherever it is along the road.
  static TrafficSettings OneCar() {
    TrafficSettings settings;
    settings.minCars = settings.maxCars = 1;
    settings.flow.aheadDistance = settings.flow.behindDistance = 3000.f;
    return settings;
  }
  void Build(TrafficSettings settings, bool playerBody = false) {
    engine_.AddScene("Road", [=, this](Scene& scene) {
      Object& ground = scene.CreateObject("Ground");
      ground.GetTransform().SetPosition({0.f, -0.5f, 5000.f});
      ground.AddComponent<BoxCollider>(glm::vec3(400.f, 1.f, 10400.f));
      Object& player = scene.CreateObject("Player");
      player.SetTag("Player");
      player.GetTransform().SetPosition(playerStart_);
      if (playerBody) {
        player.AddComponent<Rigidbody>(RigidbodySettings{.mass = 1400.f});
        Object& box = scene.CreateObject("Body", &player);
        BoxCollider& collider = box.AddComponent<BoxCollider>(glm::vec3(1.9f, 1.4f, 4.6f));
        collider.SetCenter({0.f, 0.75f, 0.f});
        collider.SetMaterial({.friction = 0.f});  // slides like a rolling car
      }
      scene.System<TrafficSystem>().Build(road_, lanes_, Bodies(), settings);
    });
    engine_.LoadScene(0);
    scene_ = engine_.ActiveScene();
    traffic_ = &scene_->System<TrafficSystem>();
    player_ = scene_->Find("Player");
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine_.Frame(kStep);
  }
  // The flow, for a test to place and steer its cars by hand.
  TrafficFlow& Flow() { return const_cast<TrafficFlow&>(*traffic_->Flow()); }
  // Car 0 placed standing in `lane` at s 2000 and the player's body driven into its tail at
  // `speed` m/s for a second: it is knocked.
  void KnockStandingCar(int lane, float speed) {
    Step();
    ASSERT_TRUE(Flow().PlaceCar(0, lane, 2000.f, 0.f));
    Step();
    player_->GetComponent<Rigidbody>()->SetVelocity({0.f, 0.f, speed});
    Step(50);
    ASSERT_EQ(traffic_->KnockCount(), 1);
  }
  // Knocked car 0 laid at rest at `at`, turned `degrees` across the road.
  Object* LayAcross(glm::vec3 at, float degrees) {
    Object* car = traffic_->CarObject(0);
    Rigidbody* body = car->GetComponent<Rigidbody>();
    body->MovePosition(at);
    body->MoveRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)));
    body->SetVelocity(glm::vec3(0.f));
    body->SetAngularVelocity(glm::vec3(0.f));
    return car;
  }
  // Lateral offset and road position of a car object.
  RoadProjection Where(const Object& o) const {
    std::size_t hint = static_cast<std::size_t>(-1);
    return road_->Project(o.GetTransform().Position(), hint);
  }

  Engine engine_;
  std::shared_ptr<RoadPath> road_ = StraightRoad(10000.f);
  std::vector<TrafficLane> lanes_ = TwoEachWay();
  glm::vec3 playerStart_{12.f, 0.f, 3000.f};  // beside the road
  Scene* scene_ = nullptr;
  TrafficSystem* traffic_ = nullptr;
  Object* player_ = nullptr;
};

TEST_F(TrafficSystemTest, CarsDriveOnTheirLanesWithBoxCollidersAroundThePlayer) {
  TrafficSettings settings;
  // With lane changes off, each car's lateral offset can be compared with its lane's offset.
  settings.flow.laneChanges = false;
  Build(settings);
  Step(50 * 5);
  EXPECT_GE(traffic_->CarsWithin(600.f), 40);
  int checked = 0;
  for (std::size_t slot = 0; slot < traffic_->PoolSize(); ++slot) {
    Object* car = traffic_->CarObject(slot);
    // Pooled slots that are not in use must have their object and collider too, so these checks
    // come before the inactive ones are skipped.
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetTransform().Find("Box_Collider"), nullptr);
    if (!car->ActiveSelf()) continue;
    const TrafficCar& state = traffic_->Flow()->Car(slot);
    // The body follows one step behind its lane state.
    EXPECT_NEAR(Where(*car).lateral, traffic_->Flow()->Lane(state.lane).offset, 0.02f);
    EXPECT_NEAR(car->GetTransform().Position().y, 0.f, 0.02f);
    const float heading = glm::dot(car->GetTransform().Forward(), glm::vec3(0.f, 0.f, 1.f));
    EXPECT_NEAR(heading, static_cast<float>(traffic_->Flow()->Lane(state.lane).direction), 1e-3f);
    ++checked;
  }
  // Without this count the loop would also pass if every slot were inactive.
  EXPECT_GE(checked, 40);
  EXPECT_EQ(traffic_->KnockCount(), 0);
  EXPECT_EQ(traffic_->DynamicCars(), 0);
}

TEST_F(TrafficSystemTest, FarCarsTrailTheirLanesByAStepAtMostAndAreFoundByTheirLanePose) {
  TrafficSettings settings;
  settings.flow.laneChanges = false;
  Build(settings);
  Step(50 * 2);
  const float playerS = playerStart_.z;
  int near = 0, trailing = 0;
  std::size_t trailer = traffic_->PoolSize();
  glm::vec3 trailerLane{0.f};
  for (std::size_t slot = 0; slot < traffic_->PoolSize(); ++slot) {
    const Object* car = traffic_->CarObject(slot);
    const TrafficCar& state = traffic_->Flow()->Car(slot);
    if (!car->ActiveSelf() || state.mode != TrafficCarMode::Lane) continue;
    const glm::vec3 lane = road_->PointAt(state.s, state.lateral);
    const float behind = glm::distance(car->GetTransform().Position(), lane);
    if (std::abs(state.s - playerS) < 140.f) {
      EXPECT_LT(behind, 1e-3f) << slot;  // near the player: where its lane is, every step
      ++near;
    } else {
      EXPECT_LE(behind, state.speed * kStep + 1e-3f) << slot;
      if (behind > 0.3f && trailer == traffic_->PoolSize()) {
        trailer = slot;
        trailerLane = lane;
      }
      if (behind > 1e-3f) ++trailing;
    }
  }
  EXPECT_GE(near, 4);
  EXPECT_GE(trailing, 1);
  ASSERT_LT(trailer, traffic_->PoolSize());
  // Cleared by where its lane has it, not by where its object still stands.
  traffic_->ClearAround(trailerLane, 0.2f);
  EXPECT_FALSE(traffic_->CarObject(trailer)->ActiveSelf());
}

TEST_F(TrafficSystemTest, CarsLeftBehindComeBackAheadSoThePlayerIsNeverAlone) {
  Build(TrafficSettings{});
  player_->GetTransform().SetPosition({1.75f, 0.f, 1000.f});
  Step();
  // The player races up the road at 250 km/h for a minute and a half.
  const float speed = 250.f / 3.6f;
  int leastAround = 1000;
  // 250 km/h is about 1.39 m per step, so 4500 steps cover 6250 m and end near z = 7250, still on
  // the road.
  for (int i = 0; i < 50 * 90; ++i) {
    player_->GetTransform().SetPosition(player_->GetTransform().Position() +
                                        glm::vec3(0.f, 0.f, speed * kStep));
    Step();
    // The first second is left out of the minimum, since the traffic has only just met the
    // player's jump to z = 1000.
    if (i > 50) leastAround = std::min(leastAround, traffic_->CarsWithin(700.f));
  }
  EXPECT_GE(leastAround, 40);
  EXPECT_GT(traffic_->Flow()->RespawnCount(), 200);
}

TEST_F(TrafficSystemTest, ACarBrakesForThePlayerStoppedInItsLaneWithoutHittingIt) {
  TrafficSettings settings = OneCar();
  lanes_ = {{1.75f, 1, 100, 100}};
  playerStart_ = {1.9f, 0.f, 2000.f};
  Build(settings, true);
  Step();
  TrafficFlow& flow = Flow();
  ASSERT_TRUE(flow.PlaceCar(0, 0, 1700.f, 100.f));
  Step(50 * 40);
  Object* car = traffic_->CarObject(0);
  ASSERT_TRUE(car && car->ActiveSelf());
  const float gap = 2000.f - car->GetTransform().Position().z - 2.3f - 2.25f;
  EXPECT_GT(gap, 0.5f);
  EXPECT_LT(gap, 10.f);
  EXPECT_LT(flow.Car(0).speed, 0.1f);
  EXPECT_EQ(traffic_->KnockCount(), 0);
  EXPECT_NEAR(player_->GetTransform().Position().z, 2000.f, 0.05f);  // never pushed
}

TEST_F(TrafficSystemTest, OnOneLaneEachWayAQueueThatCannotGetRoundIsTakenAwayOnlyOutOfSight) {
  // The player stands across a road of one lane each way for good: ten cars queue behind it
  // with no way round. Those queued out of sight (no camera: farther than the wreck clearing
  // distance) leave and come back ahead; none leaves in sight.
  TrafficSettings settings = OneCar();
  settings.minCars = settings.maxCars = 10;
  lanes_ = {{-1.75f, -1, 60, 60}, {1.75f, 1, 60, 60}};
  playerStart_ = {0.f, 0.f, 2000.f};
  Build(settings);
  Step();
  TrafficFlow& flow = Flow();
  for (std::size_t slot = 0; slot < 10; ++slot) flow.Release(slot);
  for (std::size_t slot = 0; slot < 10; ++slot)
    ASSERT_TRUE(flow.PlaceCar(slot, 1, 1975.f - 12.f * static_cast<float>(slot), 60.f));
  std::vector<std::uint32_t> generation(10);
  std::vector<float> distance(10);
  auto look = [&] {
    for (std::size_t slot = 0; slot < 10; ++slot) {
      generation[slot] = flow.Car(slot).generation;
      distance[slot] = std::abs(2000.f - flow.Car(slot).s);
    }
  };
  look();
  int takenInSight = 0;
  for (int i = 0; i < 50 * 30; ++i) {
    Step();
    for (std::size_t slot = 0; slot < 10; ++slot)
      if (flow.Car(slot).generation != generation[slot] &&
          distance[slot] < settings.wreckClearDistance)
        ++takenInSight;
    look();
  }
  EXPECT_GE(traffic_->QueueRespawnCount(), 1);
  EXPECT_EQ(takenInSight, 0);
  EXPECT_EQ(traffic_->KnockCount(), 0);
}

TEST_F(TrafficSystemTest, AKnockTurnsTheCarIntoAWreckThatLeavesOnceThePlayerIsGone) {
  TrafficSettings settings = OneCar();
  settings.wreckRestSeconds = 1.f;
  lanes_ = {{1.75f, 1, 0, 0}};  // a car standing in its lane
  playerStart_ = {1.75f, 0.f, 1985.f};
  Build(settings, true);
  Step();
  TrafficFlow& flow = Flow();
  ASSERT_TRUE(flow.PlaceCar(0, 0, 2000.f, 0.f));
  Step();
  const std::uint32_t generation = flow.Car(0).generation;
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  body->SetVelocity({0.f, 0.f, 15.f});  // 54 km/h into its tail
  Step(50 * 2);
  Object* car = traffic_->CarObject(0);
  EXPECT_EQ(traffic_->KnockCount(), 1);
  EXPECT_GT(car->GetTransform().Position().z, 2001.f);  // shoved forward
  EXPECT_EQ(flow.Car(0).mode, TrafficCarMode::Detached);
  // The player drives off; out of sight the wreck goes and the car comes back elsewhere.
  body->SetKinematic(true);
  player_->GetTransform().SetPosition({1.75f, 0.f, 2400.f});
  Step(50 * 8);
  EXPECT_NE(flow.Car(0).generation, generation);
  EXPECT_EQ(traffic_->DynamicCars(), 0);
}

TEST_F(TrafficSystemTest, AWreckAtRestSleepsUntilShovedAgain) {
  // Asleep, its contacts with the road cost nothing; shoved again, it moves as before.
  TrafficSettings settings = OneCar();
  settings.wreckSettleSeconds = settings.straightenSeconds = 100.f;  // it stays a wreck
  settings.wreckRestSeconds = settings.wreckMaxSeconds = 100.f;
  lanes_ = {{1.75f, 1, 0, 0}};
  playerStart_ = {1.75f, 0.f, 1985.f};
  Build(settings, true);
  ASSERT_NO_FATAL_FAILURE(KnockStandingCar(0, 15.f));
  TrafficFlow& flow = Flow();
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  // The player backs off and stands; the wreck comes to rest and sleeps.
  body->SetKinematic(true);
  player_->GetTransform().SetPosition({1.75f, 0.f, 1985.f});
  Rigidbody* wreck = traffic_->CarObject(0)->GetComponent<Rigidbody>();
  bool slept = false;
  for (int i = 0; i < 50 * 4 && !slept; ++i) {
    Step();
    slept = wreck->IsSleeping();
  }
  ASSERT_TRUE(slept);
  EXPECT_EQ(flow.Car(0).mode, TrafficCarMode::Detached);
  // Driven into again, it wakes and is shoved along.
  const float z = wreck->Position().z;
  player_->GetTransform().SetPosition({1.75f, 0.f, z - 6.f});
  body->SetKinematic(false);
  body->SetVelocity({0.f, 0.f, 8.f});
  Step(50 * 2);
  EXPECT_GT(wreck->Position().z, z + 0.5f);
}

TEST_F(TrafficSystemTest, AKnockedCarLeftAcrossItsLaneInViewStraightensAndDrivesOn) {
  // Shoved round until it lies across the road, in plain view of the player: it may not
  // drive on from there as it lies, nor be taken away while seen, so it turns back onto a
  // lane by itself and drives off, and the road is clear again.
  TrafficSettings settings = OneCar();
  lanes_ = {{-1.75f, -1, 40, 40}, {1.75f, 1, 40, 40}};
  playerStart_ = {1.75f, 0.f, 1992.f};
  Build(settings, true);
  ASSERT_NO_FATAL_FAILURE(KnockStandingCar(1, 4.f));  // a nudge into its tail
  TrafficFlow& flow = Flow();
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  ASSERT_EQ(flow.Car(0).mode, TrafficCarMode::Detached);
  // The player backs off and waits 20 m behind, in view; the car lies 70 degrees across.
  body->SetKinematic(true);
  player_->GetTransform().SetPosition({1.75f, 0.f, 1980.f});
  Object* car = LayAcross({0.5f, 0.f, 2002.f}, 70.f);
  ASSERT_TRUE(traffic_->Seen(car->GetTransform().Position()));
  const std::uint32_t generation = flow.Car(0).generation;
  double back = -1.0;
  for (int i = 0; i < 50 * 10 && back < 0.0; ++i) {
    Step();
    if (flow.Car(0).mode == TrafficCarMode::Lane) back = i * kStep;
  }
  ASSERT_GE(back, 0.0);
  EXPECT_LT(back, 7.0);
  EXPECT_EQ(traffic_->StraightenCount(), 1);
  EXPECT_EQ(flow.Car(0).generation, generation);  // the same car, not a respawn
  EXPECT_EQ(flow.Car(0).lane, 1);                 // the nearer lane, its nose's way
  flow.SetDesiredSpeed(0, 40.f);
  Step(50 * 3);
  EXPECT_EQ(flow.Car(0).mode, TrafficCarMode::Lane);
  EXPECT_GT(car->GetTransform().Position().z, 2012.f);  // driving on
  EXPECT_NEAR(Where(*car).lateral, 1.75f, 0.3f);
  EXPECT_GT(car->GetTransform().Forward().z, 0.99f);
}

TEST_F(TrafficSystemTest, AKnockedCarLyingAcrossTheRoadTurnsBackOnlyOnceACarDrivingByHasGone) {
  // It lies across its lane as a car comes slowly the other way past it, through the circle
  // it sweeps turning: it waits for that car to go by rather than turn into it, then turns.
  TrafficSettings settings = OneCar();
  settings.minCars = settings.maxCars = 2;
  lanes_ = {{-1.75f, -1, 10, 10}, {1.75f, 1, 40, 40}};
  playerStart_ = {1.75f, 0.f, 1992.f};
  Build(settings, true);
  ASSERT_NO_FATAL_FAILURE(KnockStandingCar(1, 4.f));
  TrafficFlow& flow = Flow();
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  body->SetKinematic(true);
  player_->GetTransform().SetPosition({1.75f, 0.f, 1980.f});
  LayAcross({2.2f, 0.f, 2002.f}, 70.f);
  // The other car comes by (clear of it) as the knocked one would start turning.
  ASSERT_TRUE(flow.PlaceCar(1, 0, 2012.f, 10.f));
  const int knocks = traffic_->KnockCount();
  double turned = -1.0, byAt = -1.0;
  for (int i = 0; i < 50 * 14; ++i) {
    Step();
    const float by = flow.Car(1).s - 2002.f;
    if (byAt < 0.0 && by < -6.f) byAt = i * kStep;
    if (turned < 0.0 && traffic_->StraightenCount() > 0) {
      turned = i * kStep;
      EXPECT_FALSE(std::abs(by) < 4.f) << "turned with the other car " << by << " m along";
    }
  }
  ASSERT_GE(byAt, 0.0);
  EXPECT_GE(turned, 0.0);
  EXPECT_EQ(traffic_->KnockCount(), knocks);  // the car driving by was never touched
  EXPECT_EQ(flow.Car(0).mode, TrafficCarMode::Lane);
}

TEST_F(TrafficSystemTest, AKnockedCarAcrossTheRoadMovesOffToMakeRoomForThePlayerStoppedByIt) {
  // The player's car stands just off its nose, inside the circle it would sweep turning
  // back: rather than wait for ever, it backs off along its length, away from the player,
  // and starts turning back once the player's car is clear of that circle, never touching
  // the player's car.
  TrafficSettings settings = OneCar();
  lanes_ = {{-1.75f, -1, 40, 40}, {1.75f, 1, 40, 40}};
  playerStart_ = {1.75f, 0.f, 1992.f};
  Build(settings, true);
  ASSERT_NO_FATAL_FAILURE(KnockStandingCar(1, 4.f));
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  body->SetKinematic(true);
  player_->GetTransform().SetPosition({4.3f, 0.f, 2003.5f});
  Object* car = LayAcross({0.5f, 0.f, 2002.f}, 70.f);
  const int knocks = traffic_->KnockCount();
  float startedAt = 1e9f;
  for (int i = 0; i < 50 * 10 && startedAt > 1e8f; ++i) {
    Step();
    if (traffic_->StraightenCount() > 0) startedAt = car->GetTransform().Position().x;
  }
  EXPECT_EQ(traffic_->StraightenCount(), 1);
  EXPECT_LT(startedAt, 0.f);  // backed off along its length, away from the player
  EXPECT_GT(startedAt, -3.f);
  EXPECT_EQ(traffic_->KnockCount(), knocks);
}

TEST_F(TrafficSystemTest, AKnockedCarDrivesOnWithThePlayerStillAtItsTail) {
  // Nudged from behind and the player stays right at its tail: the player is not in its
  // way, so it pulls away rather than wait for room that never comes.
  TrafficSettings settings = OneCar();
  lanes_ = {{1.75f, 1, 40, 40}};
  playerStart_ = {1.75f, 0.f, 1992.f};
  Build(settings, true);
  ASSERT_NO_FATAL_FAILURE(KnockStandingCar(0, 4.f));
  TrafficFlow& flow = Flow();
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  ASSERT_EQ(flow.Car(0).mode, TrafficCarMode::Detached);
  // Held a metre behind its tail.
  body->SetKinematic(true);
  Object* car = traffic_->CarObject(0);
  const float tail = car->GetTransform().Position().z - 2.25f;
  player_->GetTransform().SetPosition({1.75f, 0.f, tail - 1.f - 2.3f});
  Step(50 * 4);
  EXPECT_EQ(flow.Car(0).mode, TrafficCarMode::Lane);
  flow.SetDesiredSpeed(0, 40.f);
  Step(50 * 3);
  EXPECT_GT(car->GetTransform().Position().z, tail + 12.f);
}

TEST_F(TrafficSystemTest, TwoKnockedCarsLyingTogetherAreNeverFlungAsOneDrivesOnAndOneStraightens) {
  // Knocked side by side at a standstill, in view: one lies nearly along its lane and drives
  // on, the other lies askew against it and turns back onto a lane. Neither may move the
  // other by more than a shove: no car is thrown off at speed from rest.
  TrafficSettings settings = OneCar();
  settings.minCars = settings.maxCars = 2;
  lanes_ = {{-1.75f, -1, 40, 40}, {1.75f, 1, 40, 40}};
  playerStart_ = {1.75f, 0.f, 1992.f};
  Build(settings, true);
  Step();
  TrafficFlow& flow = Flow();
  Rigidbody* body = player_->GetComponent<Rigidbody>();
  // Each nudged from behind in turn.
  for (const std::size_t slot : {std::size_t{0}, std::size_t{1}}) {
    const float s = 2000.f + 100.f * static_cast<float>(slot);
    ASSERT_TRUE(flow.PlaceCar(slot, 1, s, 0.f));
    player_->GetTransform().SetPosition({1.75f, 0.f, s - 8.f});
    Step();
    body->SetVelocity({0.f, 0.f, 4.f});
    Step(50);
    ASSERT_EQ(flow.Car(slot).mode, TrafficCarMode::Detached) << slot;
  }
  body->SetKinematic(true);
  player_->GetTransform().SetPosition({1.75f, 0.f, 1975.f});  // backed off, watching
  struct Lying {
    glm::vec3 position;
    float yawDegrees;
  };
  const Lying lying[] = {{{1.2f, 0.f, 2002.f}, 15.f}, {{-1.9f, 0.f, 2001.5f}, 50.f}};
  Rigidbody* cars[2];
  for (std::size_t slot = 0; slot < 2; ++slot) {
    cars[slot] = traffic_->CarObject(slot)->GetComponent<Rigidbody>();
    cars[slot]->MovePosition(lying[slot].position);
    cars[slot]->MoveRotation(
        glm::angleAxis(glm::radians(lying[slot].yawDegrees), glm::vec3(0.f, 1.f, 0.f)));
    cars[slot]->SetVelocity(glm::vec3(0.f));
    cars[slot]->SetAngularVelocity(glm::vec3(0.f));
  }
  float fastest = 0.f;
  for (int i = 0; i < 50 * 8; ++i) {
    Step();
    for (std::size_t slot = 0; slot < 2; ++slot)
      if (flow.Car(slot).mode == TrafficCarMode::Detached)
        fastest = std::max(fastest, glm::length(cars[slot]->Velocity()));
  }
  EXPECT_LT(fastest, 3.f);
  EXPECT_EQ(flow.Car(0).mode, TrafficCarMode::Lane);  // the one along its lane drove on
  EXPECT_EQ(traffic_->StraightenCount(), 1);          // the askew one turned back
}

TEST_F(TrafficSystemTest, DensityAndRemovalAsAWhole) {
  TrafficSettings settings;
  settings.density = 0.f;
  settings.keepMinimum = false;  // free drive at 0: no cars
  Build(settings);
  Step(10);
  EXPECT_EQ(traffic_->CarsInPlay(), 0);
  traffic_->SetKeepMinimum(true);  // a career run keeps its sparsest traffic
  Step(50 * 10);                   // they join out of sight
  EXPECT_EQ(traffic_->WantedCars(), settings.minCars);
  EXPECT_GE(traffic_->CarsInPlay(), 38);
  traffic_->SetDensity(1.f);
  // The wanted number follows the density at once; no step is run in between.
  EXPECT_EQ(traffic_->WantedCars(), settings.maxCars);

  scene_->Destroy(*traffic_->Root());
  // The removal is checked after stepping. The system itself is still queried once its root object
  // is gone, so it must cope without it.
  Step(2);
  EXPECT_TRUE(traffic_->Removed());
  EXPECT_EQ(scene_->Find("TrafficSystem"), nullptr);
  EXPECT_EQ(scene_->Find("Box_Collider"), nullptr);
  EXPECT_EQ(traffic_->CarsInPlay(), 0);
}

TEST_F(TrafficSystemTest, PassingCarsCloseAtSpeedRaisesNearMissesCruisingByDoesNot) {
  TrafficSettings settings;
  settings.flow.laneChanges = false;
  lanes_ = {{5.25f, 1, 70, 90}};  // the outer lane alone has traffic
  Build(settings);
  int raised = 0;
  scene_->System<NearMissSource>().onNearMiss.AddListener([&](Object* player, int score, int side) {
    EXPECT_EQ(player, player_);
    EXPECT_GE(score, 10);
    EXPECT_EQ(side, 1);
    ++raised;
  });
  auto drive = [&](float lateral) {
    player_->GetTransform().SetPosition(
        {lateral, 0.f, player_->GetTransform().Position().z + 600.f});
    Step();
    for (int i = 0; i < 50 * 30; ++i) {
      player_->GetTransform().SetPosition(player_->GetTransform().Position() +
                                          glm::vec3(0.f, 0.f, 200.f / 3.6f * kStep));
      Step();
    }
  };
  // Up the middle of the inner lane at 200 km/h: the outer lane's cars go by a metre and
  // a half away, which is ordinary driving.
  player_->GetTransform().SetPosition({1.75f, 0.f, 400.f});
  drive(1.75f);
  EXPECT_EQ(raised, 0);
  // Hugging the lane line, 0.4 m from their sides.
  drive(2.95f);
  EXPECT_GT(raised, 5);
  EXPECT_EQ(traffic_->KnockCount(), 0);
}

}  // namespace
}  // namespace gh
