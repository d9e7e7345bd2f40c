#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/traffic/NearMissSource.h"

namespace gh {
namespace {

struct Raised {
  int score;
  // 0 for a car on the left, 1 for one on the right.
  int side;
};

// One pass as the traffic reports it: the player drives up +Z at `playerKmh` past one car
// going `carKmh` (negative: oncoming) `lateral` metres to the side (negative: left). Player
// half width 0.95, car 0.9: the air between the sides is |lateral| - 1.85.
struct Pass {
  float lateral = 2.3f;
  float playerKmh = 120.f;
  float carKmh = 60.f;
  bool playerInOwnLane = true;
  bool carInOwnLane = true;
  bool eligible = true;
  float yawRate = 0.f;          // the player spinning
  float slipDegrees = 0.f;      // the player's nose off its line of travel
  bool carFacesPlayer = false;  // a standing car: which way it faces
};

class NearMissTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.AddScene("Road", [](Scene&) {});
    engine_.LoadScene(0);
    source_ = &engine_.ActiveScene()->System<NearMissSource>();
    source_->onNearMiss.AddListener([this](Object*, int score, int side) {
      raised_.push_back({score, side});
    });
  }

  NearMissPlayer Player(const Pass& pass) const {
    NearMissPlayer player;
    player.velocity = {0.f, 0.f, pass.playerKmh / 3.6f};
    const float slip = glm::radians(pass.slipDegrees);
    player.forward = {std::sin(slip), 0.f, std::cos(slip)};
    player.yawRate = pass.yawRate;
    player.inOwnLane = pass.playerInOwnLane;
    return player;
  }

  NearMissCar Car(const Pass& pass, float z) const {
    NearMissCar car;
    car.generation = generation_;
    car.position = {pass.lateral, 0.f, z};
    car.velocity = {0.f, 0.f, pass.carKmh / 3.6f};
    car.forward = {0.f, 0.f, pass.carKmh < 0.f || pass.carFacesPlayer ? -1.f : 1.f};
    car.halfWidth = 0.9f;
    car.eligible = pass.eligible;
    car.inOwnLane = pass.carInOwnLane;
    return car;
  }

  // Every 0.02 s step of the pass observed, from 30 m ahead until well past.
  void Drive(const Pass& pass, float seconds = 4.f) {
    NearMissPlayer player = Player(pass);
    NearMissCar car = Car(pass, 30.f);
    for (float t = 0.f; t < seconds; t += 0.02f) {
      source_->Observe(player, std::span<const NearMissCar>(&car, 1));
      player.position += player.velocity * 0.02f;
      car.position += car.velocity * 0.02f;
    }
  }

  Engine engine_;
  NearMissSource* source_ = nullptr;
  std::vector<Raised> raised_;
  std::uint32_t generation_ = 1;
};

TEST_F(NearMissTest, ATableOfPasses) {
  struct Case {
    const char* what;
    Pass pass;
    int count;
  };
  const Case cases[] = {
      {"close overtake on the right", {.lateral = 2.3f}, 1},
      {"close overtake on the left", {.lateral = -2.3f}, 1},
      {"at the clearance limit", {.lateral = 2.7f}, 1},
      {"just beyond it", {.lateral = 2.8f}, 0},
      {"lane-keeping past the next lane's car", {.lateral = 3.5f}, 0},
      {"passing a bus-wide gap", {.lateral = 3.0f}, 0},
      {"touching is a crash", {.lateral = 1.7f}, 0},
      {"oncoming, each in its own lane", {.lateral = -2.3f, .playerKmh = 90.f, .carKmh = -90.f}, 0},
      {"oncoming, the player across the centre line",
       {.lateral = -2.3f, .playerKmh = 90.f, .carKmh = -90.f, .playerInOwnLane = false},
       1},
      {"oncoming on the wrong side, a lane's width away",
       {.lateral = -3.5f, .playerKmh = 90.f, .carKmh = -90.f, .playerInOwnLane = false},
       1},
      {"oncoming on the wrong side, two lanes away",
       {.lateral = -7.f, .playerKmh = 90.f, .carKmh = -90.f, .playerInOwnLane = false},
       0},
      {"oncoming, the car changing lanes",
       {.lateral = -2.3f, .playerKmh = 90.f, .carKmh = -90.f, .carInOwnLane = false},
       1},
      {"a queue standing in the oncoming lane, each in its own lane",
       {.lateral = -2.3f, .playerKmh = 60.f, .carKmh = 0.f, .carFacesPlayer = true},
       0},
      {"the same queue passed from across the centre line",
       {.lateral = -2.3f,
        .playerKmh = 60.f,
        .carKmh = 0.f,
        .playerInOwnLane = false,
        .carFacesPlayer = true},
       1},
      {"a car standing in the next lane of one's own way",
       {.lateral = 2.3f, .playerKmh = 60.f, .carKmh = 0.f},
       1},
      {"too slow", {.playerKmh = 40.f, .carKmh = 0.f}, 0},
      {"riding alongside", {.playerKmh = 100.f, .carKmh = 95.f}, 0},
      {"a wreck", {.eligible = false}, 0},
      {"spinning", {.yawRate = 3.f}, 0},
      {"sliding sideways", {.slipDegrees = 35.f}, 0},
      {"a little drift angle is fine", {.slipDegrees = 10.f}, 1},
  };
  for (const Case& c : cases) {
    ++generation_;
    raised_.clear();
    Drive(c.pass);
    EXPECT_EQ(static_cast<int>(raised_.size()), c.count) << c.what;
    if (c.count == 1 && raised_.size() == 1) {
      EXPECT_EQ(raised_[0].side, c.pass.lateral < 0.f ? 0 : 1) << c.what;
    }
  }
}

TEST_F(NearMissTest, OnePassIsScoredOnceHoweverOftenTheNoseLineIsCrossed) {
  // A car alongside, inching ahead and back across the player's nose line, while the
  // player swings its nose about as a sliding car does: one pass.
  const Pass pass{.lateral = 2.3f, .playerKmh = 100.f, .carKmh = 100.f};
  NearMissPlayer player = Player(pass);
  NearMissCar car = Car(pass, 0.5f);
  for (int step = 0; step < 400; ++step) {
    const float wobble = std::sin(static_cast<float>(step) * 0.2f);
    car.position.z = player.position.z + 2.f * wobble;
    car.velocity.z = player.velocity.z + (wobble > 0.f ? -8.f : 8.f);  // fast enough to count
    source_->Observe(player, std::span<const NearMissCar>(&car, 1));
    player.position += player.velocity * 0.02f;
  }
  EXPECT_EQ(raised_.size(), 1u);
  // Once the car is well clear it can be passed again, and that pass counts.
  raised_.clear();
  car.position.z = player.position.z + 40.f;
  car.velocity.z = player.velocity.z - 30.f / 3.6f;
  for (int step = 0; step < 400; ++step) {
    source_->Observe(player, std::span<const NearMissCar>(&car, 1));
    player.position += player.velocity * 0.02f;
    car.position += car.velocity * 0.02f;
  }
  EXPECT_EQ(raised_.size(), 1u);
}

TEST_F(NearMissTest, CloserAndFasterScoresHigher) {
  auto scoreOf = [this](float lateral, float playerKmh) {
    raised_.clear();
    ++generation_;
    Drive({.lateral = lateral, .playerKmh = playerKmh, .carKmh = 40.f});
    return raised_.size() == 1 ? raised_[0].score : -1;
  };
  const int wideSlow = scoreOf(2.7f, 70.f);
  const int closeSlow = scoreOf(2.0f, 70.f);
  const int closeFast = scoreOf(2.0f, 250.f);
  EXPECT_GE(wideSlow, 10);
  EXPECT_GT(closeSlow, wideSlow);
  EXPECT_GT(closeFast, closeSlow);
  EXPECT_LE(closeFast, 100);
}

TEST_F(NearMissTest, ARespawnedCarStartsAFreshPass) {
  NearMissPlayer player;
  player.velocity = {0.f, 0.f, 30.f};
  NearMissCar car{3, 1, {2.3f, 0.f, 5.f}, {}, 0.9f, true};
  source_->Observe(player, std::span<const NearMissCar>(&car, 1));
  // The slot is reused for a car far behind: not a pass.
  car.generation = 2;
  car.position.z = -300.f;
  source_->Observe(player, std::span<const NearMissCar>(&car, 1));
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(source_->PassCount(), 0);
}

}  // namespace
}  // namespace gh
