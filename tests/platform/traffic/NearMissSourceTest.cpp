/*
 * Moves a player and one car along a straight road and checks when NearMissSource raises its
 * event, for which side and with what score. Drive feeds Observe at every 0.02 s step, and the
 * listener added in SetUp collects the events in raised_. Since each Drive reuses slot 0, a test
 * raises generation_ between drives to present a new car.
 */
#include <gtest/gtest.h>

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

// The player drives up +Z at `playerKmh` past one car going `carKmh` at `lateral` metres to
// the side (negative: left); every step is observed as the traffic would.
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

  void Drive(float lateral, float playerKmh, float carKmh, float seconds = 4.f,
             bool eligible = true) {
    NearMissPlayer player;
    player.velocity = {0.f, 0.f, playerKmh / 3.6f};
    // The car starts 30 m ahead. At 120 against 60 km/h the gap closes at 16.7 m/s, so the pass
    // comes after about 1.8 s, well within the default 4 s.
    NearMissCar car{0,    generation_, {lateral, 0.f, 30.f}, {0.f, 0.f, carKmh / 3.6f},
                    0.9f, eligible};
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

TEST_F(NearMissTest, OnePassOneEventOnTheSideOfTheCar) {
  Drive(-2.5f, 120.f, 60.f);
  ASSERT_EQ(raised_.size(), 1u);
  EXPECT_EQ(raised_[0].side, 0);
  ++generation_;
  Drive(2.5f, 120.f, 60.f);
  ASSERT_EQ(raised_.size(), 2u);
  EXPECT_EQ(raised_[1].side, 1);
  // Oncoming traffic passes too.
  ++generation_;
  Drive(-2.5f, 80.f, -80.f);
  EXPECT_EQ(raised_.size(), 3u);
}

TEST_F(NearMissTest, NoEventForWidePassesSlowPassesWrecksOrRidingAlongside) {
  struct Case {
    const char* what;
    float lateral, playerKmh, carKmh;
    bool eligible;
  };
  // Each row spoils one condition. The slow player still closes 30 m in 3.6 s and does pass the
  // car, so it is the speed that rules the event out.
  const Case cases[] = {
      {"wide", 5.5f, 120.f, 60.f, true},
      {"slow player", 2.5f, 30.f, 0.f, true},
      {"same speed", 2.5f, 100.f, 95.f, true},
      {"struck car", 2.5f, 120.f, 60.f, false},
      {"overlapping: a crash", 1.2f, 120.f, 60.f, true},
  };
  for (const Case& c : cases) {
    ++generation_;
    Drive(c.lateral, c.playerKmh, c.carKmh, 4.f, c.eligible);
    EXPECT_TRUE(raised_.empty()) << c.what;
    raised_.clear();
  }
}

TEST_F(NearMissTest, CloserAndFasterScoresHigher) {
  auto scoreOf = [this](float lateral, float playerKmh) {
    raised_.clear();
    ++generation_;
    Drive(lateral, playerKmh, 40.f);
    // A run without exactly one event scores -1, which makes the comparisons below fail rather
    // than read a missing entry.
    return raised_.size() == 1 ? raised_[0].score : -1;
  };
  const int wideSlow = scoreOf(3.8f, 70.f);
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
  // Slot 3, generation 1, just 5 m ahead.
  NearMissCar car{3, 1, {2.5f, 0.f, 5.f}, {}, 0.9f, true};
  source_->Observe(player, std::span<const NearMissCar>(&car, 1));
  // The slot is reused for a car far behind: not a pass.
  car.generation = 2;
  car.position.z = -300.f;
  // The position jumps from 5 m ahead to 300 m behind. For the same car that would look like a
  // pass; the new generation tells the source to forget the old position.
  source_->Observe(player, std::span<const NearMissCar>(&car, 1));
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(source_->PassCount(), 0);
}

}  // namespace
}  // namespace gh
