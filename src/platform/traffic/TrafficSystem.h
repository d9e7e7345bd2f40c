// The traffic and pedestrian simulation of a driving scene (`scene.System<TrafficSystem>()`):
// a pool of cars of several bodies on the lanes of one road, both directions, kept around
// the player (the active object tagged "Player", unless told otherwise) however far it goes.
// Cars are kinematic bodies moved along their lanes by TrafficFlow each physics step (those
// far along the road from the player every other step, a step behind at most); one
// that the player is about to touch turns dynamic (still driven along its lane), and one
// that is knocked is left to physics until it comes to rest out of sight and respawns.
// Walkers stroll the pavements. Every car carries a box collider on a child object named
// "Box_Collider". Everything hangs under one root object: destroying it removes the traffic.
// Each step the cars around the player go to the scene's NearMissSource.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficFlow.h"

namespace gh {

class Camera;
class Object;
class Rigidbody;
class TrafficPedestrian;
class TrafficVehicle;
struct Collision;
class Collider;

struct TrafficBodyModel {
  std::string name = "Sedan";         // the car objects are named "TrafficCar_" + name
  glm::vec3 size{1.8f, 1.45f, 4.5f};  // collider box: width, height, length (metres)
  float mass = 1300.f;
  float weight = 1.f;  // how common, relative to the other bodies
  // Builds the looks under `root` (front along +Z, tyres on y = 0) in paint `paint`.
  std::function<void(Object& root, int paint)> build;
};

struct PedestrianModel {
  float height = 1.75f;
  std::function<void(Object& root, int look)> build;  // feet on y = 0, facing +Z
  int looks = 1;
};

struct TrafficSettings {
  TrafficFlowSettings flow;
  int minCars = 40;         // the sparsest traffic (density 0 when the minimum is kept)
  int maxCars = 64;         // the densest; the pool
  float density = 0.5f;     // 0..1 between them
  bool keepMinimum = true;  // density 0 keeps minCars (a career run); otherwise no cars
  int paintCount = 8;
  int carLayer = 0;
  float rideHeight = 0.06f;  // the box's bottom above the road
  // Knocks. A car the player is about to touch turns dynamic but still follows its lane;
  // any touch from a moving body hands it to physics (it yields: it can be shoved). A
  // gentle shove leaves a car that goes back onto its lane once the player is clear; a hard
  // hit leaves a wreck, which limps on later if it still stands along its lane, or else
  // clears away once nobody sees it.
  float armGap = 1.2f;     // metres of air (plus a few steps' closing) that make a car dynamic
  float wreckSpeed = 7.f;  // relative m/s of a hit that wrecks the car
  float chainKnockSpeed = 1.5f;        // m/s a knocked car must close at to knock one on its lane
  float settleSeconds = 1.2f;          // a shoved car at rest this long may drive on
  float wreckSettleSeconds = 4.f;      // a wreck on its wheels and along its lane: this long
  float rejoinClearance = 3.f;         // metres of air to the player before it drives on
  float rejoinBehindClearance = 0.5f;  // the same with the player behind it
  float rejoinMaxAngle = 25.f;         // degrees off its lane's heading it may drive on from
  float rejoinTurnRate = 30.f;         // degrees per second it then turns onto that heading
  float rejoinSettleSpeed = 1.f;       // m/s it closes the rest of the gap to its lane pose
  // A knocked car at rest this long on the road but too far off its lane's heading or line to
  // drive on (a wreck too: lying across the road it does not wait out its settle time) steers
  // back onto a lane, seen or not, and then drives on: the road is never left blocked by a car
  // lying across it.
  float straightenSeconds = 3.f;
  float straightenTurnRate = 60.f;    // degrees per second it turns while doing so
  float straightenSlideSpeed = 1.2f;  // m/s it edges across toward the lane line
  float straightenHoldGap = 1.f;      // metres of air to the player below which it waits
  float straightenWaitSeconds = 3.f;  // how long it waits for a knocked car in its sweep
  float wreckRestSeconds = 2.f;       // a wreck at rest this long may clear (when unseen)
  float wreckMaxSeconds = 20.f;       // or this long after the hit, at rest or not
  float wreckClearDistance = 60.f;    // without a camera: a wreck clears only this far away
  float maxTumbleRate = 1.5f;         // radians per second of roll and pitch a struck car keeps
  float maxRiseSpeed = 2.f;           // m/s a struck car may be thrown upwards
  float struckFriction = 0.5f;        // a shoved car's tyres skid and scrub along the road
  // The player's car stopped this long in the circle a knocked car sweeps turning (pinned
  // against it, as likely as not): it moves off along its length away from the player, at
  // `makeRoomSpeed` m/s for up to `makeRoomDistance` metres, then turns once the player is
  // clear of the circle.
  float makeRoomSeconds = 2.f;
  float makeRoomSpeed = 1.f;
  float makeRoomDistance = 3.f;
  // A struck car all but motionless (under this many m/s and radians per second) this long
  // is put to sleep, so its contacts with the road stop costing a step; anything that
  // touches it, or its straightening, wakes it.
  float struckSleepSpeed = 0.15f;
  float struckSleepSeconds = 0.5f;
  float centreOfMassHeight = 0.35f;  // of the body's height, above the road
  // What the player sees: the main camera's view out to this far (a car closer than
  // `nearSight` is seen whatever the camera does).
  float sightDistance = 350.f;
  float nearSight = 12.f;
  // Walkers.
  std::vector<float> pavements;  // lateral offsets of the pavements' middle lines
  float pavementHeight = 0.15f;
  int pedestrianCount = 0;
  float pedestrianWindow = 160.f;
  int pedestrianLayer = 0;
  std::uint64_t seed = 7;
};

class TrafficSystem : public SceneSystem {
 public:
  static constexpr std::string_view kRootName = "TrafficSystem";
  static constexpr std::string_view kColliderName = "Box_Collider";

  explicit TrafficSystem(Scene& scene);
  ~TrafficSystem() override;

  // Builds the pool under `root` (a new root object "TrafficSystem" when null). The cars are
  // placed around the player at the first physics step.
  Object& Build(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
                std::vector<TrafficBodyModel> bodies, TrafficSettings settings,
                std::vector<PedestrianModel> walkers = {}, Object* root = nullptr);
  bool Built() const { return flow_ != nullptr; }
  // Built, and then its root was destroyed: nothing runs any more.
  bool Removed() const { return removed_; }
  Object* Root() const;

  // --- density (the traffic-amount slider)
  void SetDensity(float density);
  float Density() const { return settings_.density; }
  void SetKeepMinimum(bool keep);
  int WantedCars() const;

  // --- the player
  void SetFocus(Object* player);
  Object* Focus() const;

  void FixedStep(float dt) override;

  // --- reading
  const TrafficFlow* Flow() const { return flow_.get(); }
  const TrafficSettings& Settings() const { return settings_; }
  std::size_t PoolSize() const { return cars_.size(); }
  Object* CarObject(std::size_t slot) const;
  Object* PedestrianObject(std::size_t slot) const;
  int CarsInPlay() const;
  int CarsWithin(float radius) const;  // around the player
  int DynamicCars() const;             // armed or knocked
  int KnockCount() const { return knocks_; }
  int WreckCount() const { return wrecks_; }
  int RejoinCount() const { return rejoins_; }
  int QueueRespawnCount() const { return queueRespawns_; }
  int StraightenCount() const { return straightens_; }  // knocked cars turned back onto a lane
  // Cars on their lanes within `radius` of the player going slower than `speed` m/s.
  int StoppedCarsWithin(float radius, float speed = 1.f) const;
  // Whether the player could see `position` now (the main camera's view; without a camera,
  // anything nearer than the wreck clearing distance to the player).
  bool Seen(const glm::vec3& position) const;

  // --- the player put somewhere new (a respawn): cars within `radius` of `position`
  // across the ground leave, wrecks too (they come back out of sight), and every pass
  // starts afresh.
  void ClearAround(const glm::vec3& position, float radius);

 private:
  friend class TrafficVehicle;
  friend class TrafficPedestrian;
  struct Car {
    Ref<Object> object;
    Ref<Rigidbody> body;
    Ref<TrafficVehicle> vehicle;
    std::uint32_t placedGeneration = 0;
    float lateral = 0.f;  // last lateral offset, for the heading during lane changes
    glm::vec3 velocity{0.f};
    glm::vec3 lanePosition{0.f};  // where its lane puts it this step
    float armedSpeed = 0.f;       // m/s toward larger s while armed
    float sideYaw = 0.f;          // radians its heading is turned off its lane's by a sideways pace
    // A car back on its lane drives off from the pose it came to rest in: how far that was
    // off its lane pose, eased away as it goes (snapped, it would swing into what it touches).
    bool easeFromRest = false;  // the offsets are taken at the next placing
    glm::vec3 restOffset{0.f};
    glm::quat restTurn{1.f, 0.f, 0.f, 0.f};
    std::size_t hint = static_cast<std::size_t>(-1);     // road point near it, for projections
    std::size_t stretch = static_cast<std::size_t>(-1);  // the road stretch its lane pose was on
  };
  struct Walker {
    Ref<Object> object;
    Ref<TrafficPedestrian> pedestrian;
    float s = 0.f;
    int pavement = 0;
    float direction = 1.f;
    float speed = 1.3f;
    float turnedAt = 0.f;                                // s where its heading was last set
    std::size_t stretch = static_cast<std::size_t>(-1);  // the road stretch it was on
    bool placed = false;
  };
  struct PlayerPose {
    Object* object = nullptr;
    glm::vec3 position{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    glm::vec3 velocity{0.f};
    float yawRate = 0.f;
    bool inOwnLane = true;
    std::optional<TrafficFocus> focus;
  };

  PlayerPose ReadPlayer(float dt);
  void ApplyDensity();
  void HandleKnocks(float dt, const PlayerPose& player);
  void StepStruck(std::size_t slot, float dt, const PlayerPose& player);
  bool CanRejoin(std::size_t slot, const PlayerPose& player) const;
  bool CanStraighten(std::size_t slot, const PlayerPose& player) const;
  void StartStraighten(std::size_t slot);
  void StepStraighten(std::size_t slot, float dt, const PlayerPose& player);
  // Whether it should move off to make room for the player stopped by it; moves it if so.
  bool MakeRoom(std::size_t slot, float dt, const PlayerPose& player);
  bool SweepBlocked(std::size_t slot) const;
  // A traffic car driving on its lane within the circle a knocked car sweeps turning.
  bool TrafficInSweep(std::size_t slot) const;
  // The player's car within `margin` metres of the circle a knocked car sweeps turning about
  // its centre.
  bool PlayerInSweep(std::size_t slot, const PlayerPose& player, float margin) const;
  void Rejoin(std::size_t slot);
  void KeepGrounded(Rigidbody& body) const;
  void ReleaseQueued();
  void Arm(std::size_t slot);
  void Disarm(std::size_t slot);
  void Strike(std::size_t slot, float impactSpeed);
  void Retire(std::size_t slot);
  void Reset(std::size_t slot);
  void PlaceCars(float dt, const PlayerPose& player);
  glm::vec3 CarPosition(std::size_t slot) const;  // where an active car stands now
  void StepWalkers(float dt, const PlayerPose& player);
  void PlaceWalker(Walker& walker, float focusS, float nearDistance, float farDistance);
  void ReportNearMisses(const PlayerPose& player);
  void Knocked(TrafficVehicle& vehicle, const Collision& collision);
  void Tripped(TrafficPedestrian& pedestrian, Collider& other);
  float GapToPlayer(std::size_t slot, const PlayerPose& player) const;
  // Surely more than `gap` metres of air between the player and a car on its lane.
  bool ClearlyApart(std::size_t slot, const PlayerPose& player, float gap) const;
  void MeasurePlayer(const Object& player);
  void FollowLane(Car& car, const glm::vec3& position, const glm::quat& rotation, float dt);
  // The lane pose a rejoined car is at, eased from where it rested.
  static bool Easing(const Car& car);  // still easing off the pose it rejoined from
  void EaseFromRest(Car& car, glm::vec3& position, glm::quat& rotation, float dt) const;
  glm::vec3 LaneVelocity(const TrafficCar& car) const;
  void ProjectDetached(std::size_t slot);
  const Camera* MainCamera() const;

  std::shared_ptr<const RoadPath> road_;
  std::unique_ptr<TrafficFlow> flow_;
  TrafficSettings settings_;
  std::vector<TrafficBodyModel> bodies_;
  std::vector<PedestrianModel> walkerModels_;
  std::vector<Car> cars_;
  std::vector<Walker> walkers_;
  Ref<Object> root_;
  Ref<Object> focus_;
  bool focusSet_ = false;
  bool populated_ = false;
  bool removed_ = false;
  std::size_t focusHint_ = static_cast<std::size_t>(-1);
  glm::vec3 lastFocusPosition_{0.f};
  bool haveLastFocus_ = false;
  const Object* measured_ = nullptr;  // the player whose size is below
  float playerHalfLength_ = 2.3f;
  float playerHalfWidth_ = 1.f;
  float playerStopped_ = 0.f;  // seconds the player's car has all but stood
  int knocks_ = 0;
  int wrecks_ = 0;
  int rejoins_ = 0;
  int queueRespawns_ = 0;
  int straightens_ = 0;
  std::mt19937_64 rng_;
  // Within one step: the main camera, looked up once (a scene-wide search).
  mutable Ref<Camera> stepCamera_;
  mutable bool stepCameraKnown_ = false;
  bool inStep_ = false;
  std::uint32_t steps_ = 0;            // fixed steps run, for the work done every few steps
  std::vector<NearMissCar> nearCars_;  // scratch, kept to spare the allocation per step
};

}  // namespace gh
