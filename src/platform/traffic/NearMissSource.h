// The near-miss event source of a driving scene (`scene.System<NearMissSource>()`): the
// traffic hands it the player's car and the cars around it every physics step, and it
// raises (player, score, side) for a close pass at speed. A pass is the moment a traffic
// car goes by the player along the player's direction of travel; it counts when the air
// between the two bodies' sides is small, the player is fast and in control (not spinning
// or sliding), and it counts once per car until that car is well clear again. An oncoming
// car in its own lane, passed from the player's own lane, is ordinary traffic, not a near
// miss. The score rates the pass from 10 (at the clearance limit, slowly) to 100 (a hair's
// breadth at full speed); side 0 is a pass with the traffic car on the player's left.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Event.h"
#include "platform/core/SceneSystem.h"

namespace gh {

class Object;

// Chosen from scripted drives on every location (the career benchmark): a lane-keeping
// car passes the next lane's traffic with 1.2 to 1.7 m of air (a bus: 1.1 m), so a near
// miss needs less than that; weaving between cars gives 0.2 to 0.8 m. On the wrong side of
// the road the closing speeds are such that a lane's width of air already counts.
struct NearMissSettings {
  float maxClearance = 0.9f;       // metres of air between the two cars' sides, at most
  float oncomingClearance = 1.8f;  // the same for oncoming cars met on the wrong side
  float minPlayerSpeed = 50.f;     // km/h the player must be doing
  float minRelativeSpeed = 20.f;   // km/h between the two cars along the player's travel
  float fullScoreSpeed = 200.f;    // relative km/h that earns the whole speed part
  float maxHeightDifference = 3.f;
  float maxSlipDegrees = 20.f;  // heading against travel: a sliding car scores nothing
  float maxYawRate = 1.2f;      // radians per second: a spinning car scores nothing
  float rearmDistance = 25.f;   // metres a scored car must get clear before it scores again
};

// The player's car at one step.
struct NearMissPlayer {
  Object* object = nullptr;
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};  // heading
  glm::vec3 velocity{0.f};           // m/s
  float yawRate = 0.f;               // radians per second about the vertical
  float halfWidth = 0.95f;
  float halfLength = 2.3f;
  bool inOwnLane = true;  // on a lane of its direction of travel (not across the centre line)
};

// One traffic car at one step. `slot` names the car in its pool; `generation` changes when
// the slot is given to another car, which starts a fresh pass.
struct NearMissCar {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  glm::vec3 position{0.f};
  glm::vec3 velocity{0.f};
  float halfWidth = 0.95f;
  bool eligible = true;              // false for a car that was struck: wrecks are no near misses
  glm::vec3 forward{0.f, 0.f, 1.f};  // heading (read only for a car passing the player)
  float halfLength = 2.3f;
  bool inOwnLane = true;  // driven on its lane (not pushed about, not changing lanes)
};

struct NearMissPass {
  std::uint32_t slot = 0;
  int score = 0;
  int side = 0;
  float clearance = 0.f;  // metres of air between the sides at the pass
};

class NearMissSource : public SceneSystem {
 public:
  explicit NearMissSource(Scene& scene) : SceneSystem(scene) {}

  // player, score, side
  Event<Object*, int, int> onNearMiss;
  NearMissSettings settings;

  // Checks every car against the player and raises the passes found.
  void Observe(const NearMissPlayer& player, std::span<const NearMissCar> cars);
  // The passes of one step, without raising them (Observe uses it; the tests too).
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
    bool scored = false;  // this pass has counted (or was spoilt); waits for the car to clear
  };
  bool InControl(const NearMissPlayer& player, const glm::vec3& travel) const;
  float SideClearance(const NearMissPlayer& player, const NearMissCar& car, float lateral,
                      const glm::vec3& right) const;
  int Score(float clearance, float limit, float relativeSpeedKmh) const;

  std::vector<Track> tracks_;  // by slot
  int passCount_ = 0;
};

}  // namespace gh
