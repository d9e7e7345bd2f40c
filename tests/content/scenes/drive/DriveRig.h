// A career run on one location driven by code, shared by the fair-play tests and the
// career benchmark: the game's own content with traffic, the player's car put where a case
// needs it, and the driving scripts a tester would use (keep a lane at a speed, weave close
// past cars, spin, get going again after a crash).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "content/scenes/drive/RoadDesign.h"
#include "platform/traffic/DrivableRoad.h"
#include "platform/vehicle/VehicleInputs.h"

namespace gh {

class Engine;
class GameManager;
class Object;
class Scene;
class ScoreCounter;
class TrafficFlow;
class TrafficSystem;
class VehicleController;

class DriveRig {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit DriveRig(std::string_view scene, std::uint64_t seed = 1);
  ~DriveRig();

  Engine& GetEngine() { return *engine_; }
  Scene& Active();
  VehicleController* Car();
  Object* CarObject();
  TrafficSystem* Traffic();
  TrafficFlow* Flow();
  ScoreCounter* Counter();
  GameManager* Manager();
  const RoadDesign& Design() const { return design_; }
  double Time() const { return time_; }

  // One frame with these inputs held.
  void Step(const VehicleInputs& inputs);
  // Where the player's car is on the road.
  RoadPlace Place();
  float SpeedKmh();
  glm::vec3 Position();

  // --- scripts: the inputs for this frame
  // Along the road (+1: toward larger s) `lateral` metres right of the centre line at `kmh`.
  // (`nearest`: metres ahead it aims at, at least; `yield`: slows for cars in the way.)
  VehicleInputs Follow(float lateral, float kmh, int direction = 1, float nearest = 15.f,
                       bool yield = true);
  // At `kmh` up the +s lanes, passing every car ahead as close as `clearance` allows.
  VehicleInputs Weave(float kmh, float clearance);
  // Up the lanes of the other direction at `kmh`, over to the neighbouring lane (the own
  // inner lane on one lane each way) when a car in the lane is met within about a second,
  // and back once the way is clear; braking only when there is nowhere to go.
  VehicleInputs Oncoming(float kmh);
  // Full lock, handbrake and throttle: round and round.
  VehicleInputs Spin();
  // Back onto the nearest +s lane and away, reversing out when the nose is stuck.
  VehicleInputs DriveOff(float kmh);

  // --- placing things
  // The player's car at `s`, `lateral`, heading `yawDegrees` off the +s direction, at `kmh`.
  void PutCar(float s, float lateral, float yawDegrees, float kmh);
  // Takes the solid scenery (trunks, posts) out of the stretches streamed so far, for a
  // case about the kerb or the barrier alone; call it again as new stretches come.
  void ClearObstacles();
  // A traffic car in `lane` at `s` going `kmh` (desired speed `wantKmh`, default the same);
  // the slot used, or -1.
  int PutTraffic(int lane, float s, float kmh, std::optional<float> wantKmh = {});
  // Lanes of a direction, innermost first.
  std::vector<int> Lanes(int direction) const;

 private:
  VehicleInputs SteerTo(const glm::vec3& target, float kmh);
  // Inputs that free a car stuck against something, while that takes.
  std::optional<VehicleInputs> Unstick();
  // (`over` > 0: the car is steering over to `lateral`, getting there about that many
  // metres on; a car it will be clear of by the time it gets there is not in the way.)
  float SafeSpeedKmh(const RoadProjection& me, float lateral, int direction, float over = 0.f);
  // Metres more room along the road the car needs ahead to get round what stands in its way
  // on its way over to `lateral` (0 or less: room enough).
  float RoomShort(const RoadProjection& me, float lateral);
  // The lateral of the nearest lane with room just ahead (kept in freeLine_).
  float FreeLine();
  // Whether `lateral` is the line of a lane of the other direction.
  bool OnOncomingSide(float lateral) const;

  std::unique_ptr<Engine> engine_;
  RoadDesign design_;
  std::size_t hint_ = static_cast<std::size_t>(-1);
  double time_ = 0.0;
  // DriveOff: seconds stuck, seconds left reversing.
  float stuck_ = 0.f;
  float reversing_ = 0.f;
  float sinceReversed_ = 1e9f;  // seconds since it last backed out
  float backOut_ = 0.f;         // metres to back out this time
  float reversed_ = 0.f;        // metres backed so far
  float backStalled_ = 0.f;     // seconds backing with the car not moving
  float blockerAlong_ = 0.f;    // SafeSpeedKmh: m/s the car it slowed for moves along the way
  float blockerSpeed_ = 0.f;    // ...and its speed, either way
  float freeLine_ = 1.75f;
  // RoomShort: metres ahead along the road and lateral where the car's centre must be to get
  // by the nearest thing in its way (passAhead_ < 0: nothing).
  float passAhead_ = -1.f;
  float passLateral_ = 0.f;
  float committed_ = 0.f;  // seconds left heading for freeLine_ without looking again
  float held_ = 0.f;       // seconds nearly standing while a script wants to go
  float unstick_ = 0.f;    // seconds left of getting free
  float weaveLateral_ = 0.f;
  bool weaveStarted_ = false;
  int oncomingLane_ = -1;
  float oncomingHold_ = 0.f;  // seconds left before Oncoming picks a lane again
};

}  // namespace gh
