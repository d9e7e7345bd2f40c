// The near-miss event source of a driving scene (`scene.System<NearMissSource>()`): the
// traffic hands it the player's car and the cars around it every physics step, and it
// raises (player, score, side) once for every close pass at speed. The score rates the
// pass from 10 (wide and slow) to 100 (a hair's breadth at full speed); side 0 is a pass
// with the traffic car on the player's left, 1 on the right.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Event.h"
#include "platform/core/SceneSystem.h"

namespace gh {

class Object;

struct NearMissSettings {
  float maxGap = 2.2f;            // metres of air between the two cars' sides, at most
  float minPlayerSpeed = 40.f;    // km/h the player must be doing
  float minRelativeSpeed = 20.f;  // km/h between the two cars along the player's heading
  float fullScoreSpeed = 220.f;   // relative km/h that earns the whole speed part
  float maxHeightDifference = 3.f;
};

// The player's car at one step.
struct NearMissPlayer {
  Object* object = nullptr;
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};  // horizontal heading
  glm::vec3 velocity{0.f};           // m/s
  float halfWidth = 0.95f;
};

// One traffic car at one step. `slot` names the car in its pool; `generation` changes when
// the slot is given to another car, which starts a fresh pass.
struct NearMissCar {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  glm::vec3 position{0.f};
  glm::vec3 velocity{0.f};
  float halfWidth = 0.95f;
  bool eligible = true;  // false for a car that was struck: wrecks are no near misses
};

struct NearMissPass {
  std::uint32_t slot = 0;
  int score = 0;
  int side = 0;
};

class NearMissSource : public SceneSystem {
 public:
  explicit NearMissSource(Scene& scene) : SceneSystem(scene) {}

  // player, score, side
  Event<Object*, int, int> onNearMiss;
  NearMissSettings settings;

  // Checks every car against the player and raises the passes found.
  void Observe(const NearMissPlayer& player, std::span<const NearMissCar> cars);
  // The passes of one step, without raising them (pure; the tests and Observe use it).
  std::vector<NearMissPass> Detect(const NearMissPlayer& player, std::span<const NearMissCar> cars);
  // Forgets every car (the player respawned or the traffic was rebuilt).
  void Reset() { tracks_.clear(); }
  int PassCount() const { return passCount_; }

 private:
  struct Track {
    std::uint32_t generation = 0;
    float along = 0.f;    // the car's distance ahead of the player at the last step
    float lateral = 0.f;  // the car's distance to the right of the player
    bool seen = false;
  };
  int Score(float gap, float relativeSpeedKmh) const;

  std::vector<Track> tracks_;  // by slot
  int passCount_ = 0;
};

}  // namespace gh
