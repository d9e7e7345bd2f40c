// The traffic of one road as plain numbers: cars on lanes in both directions, each
// following the car (or the player) ahead with the intelligent driver model, changing
// lanes now and then, and recycled from behind the player to out of sight ahead so a
// fixed pool keeps the road around the player busy however far the run goes.
// No engine objects here: TrafficSystem puts bodies on these numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "platform/traffic/RoadPath.h"

namespace gh {

struct TrafficLane {
  float offset = 1.75f;  // metres to the right of the centre line
  int direction = 1;     // +1 drives toward larger s, -1 toward smaller
  float minSpeedKmh = 70.f;
  float maxSpeedKmh = 110.f;
};

// The size of one kind of car body (the system's models share these).
struct TrafficBody {
  float length = 4.5f;
  float halfWidth = 0.9f;
  float weight = 1.f;  // how often this body is picked, relative to the others
};

struct TrafficFlowSettings {
  int poolSize = 64;
  float laneWidth = 3.5f;
  // The window around the player, along the player's direction of travel.
  float aheadDistance = 520.f;
  float behindDistance = 180.f;
  float spawnAheadMin = 320.f;    // respawns ahead land beyond this (out of sight)
  float spawnBehindMin = 120.f;   // respawns behind (the player reversing) beyond this
  float spawnGap = 28.f;          // free road a respawned car needs before and after it
  float clearAroundFocus = 45.f;  // the first placement keeps this clear of the player
  // Following (intelligent driver model).
  float timeHeadway = 1.3f;
  float minimumGap = 3.5f;
  float maxAcceleration = 2.2f;
  float comfortDeceleration = 3.f;
  float maxDeceleration = 9.f;
  // A car moving off behind a leader that pulls away looks this many seconds ahead at the
  // gap opening: a queue restarts car after car as each one ahead moves, not once a full
  // following gap has opened in front of each (fading out by `startSpeed` m/s).
  float startAnticipation = 3.5f;
  float startSpeed = 8.f;
  // Lane changes.
  bool laneChanges = true;
  float laneChangeSeconds = 2.6f;
  float blockedChangeRate = 0.25f;  // chance per second while held up
  float idleChangeRate = 0.01f;     // chance per second otherwise
  float queuedChangeRate = 2.f;     // chance per second while stopped behind something
  // Stopped this long behind something (the player, a wreck) counts as queued; the system
  // takes a queued car away once nobody sees it, and it comes back ahead.
  float queuedSeconds = 2.5f;
  float returnSpeed = 0.8f;  // m/s a car shoved off its lane line drifts back onto it
  // Stopped this long behind something standing, with no lane of its own way to change to,
  // a car goes round it through the nearest oncoming lane once that is clear this far ahead.
  bool passing = true;
  float passAfterSeconds = 1.f;
  float passClearAhead = 90.f;
  float passSeconds = 1.5f;  // to swing over, and back
  // A knocked car lying to the far side of the lane from the oncoming one leaves room to
  // edge past it, keeping `edgeMargin` metres from its side and at least `edgeClearance`
  // from the widest oncoming body on its line: then the car edges past without waiting for
  // the oncoming lane to clear (only for nothing over its line there). One lying over the
  // line from the oncoming side but clear of the car's way is simply driven by.
  float edgeMargin = 0.3f;
  float edgeClearance = 0.2f;
  // The player slower than `standOffSpeed` m/s in a car's lane and not going its way (facing
  // it, or more than `standOffAngle` degrees across the road): the car takes it as standing
  // and, once stopped, keeps its gap rather than close up as it backs away or turns; from a
  // player on the move it holds back `standOffGap` metres more. It goes round through a free
  // lane as round anything standing.
  float standOffSpeed = 5.f;
  float standOffAngle = 30.f;
  float standOffGap = 3.f;
  float standOffReach = 30.f;  // metres of gap within which it keeps it
  // Stopped facing such a player this long within `makeRoomReach` metres, it makes room:
  // backs off along its lane at `makeRoomSpeed` m/s, up to `makeRoomDistance` metres, while
  // the lane behind it stays clear. A player standing on the shoulder, its body (as it lies
  // across the road) reaching into the lane but leaving room to edge past within it, is not
  // waited for: the car edges by at a crawl.
  float makeRoomSeconds = 2.5f;
  float makeRoomReach = 10.f;
  float makeRoomSpeed = 1.2f;
  float makeRoomDistance = 4.f;
  std::uint64_t seed = 1;
};

enum class TrafficCarMode : std::uint8_t {
  Parked,    // not on the road (pool reserve, or waiting for a free place)
  Lane,      // driven by the flow
  Detached,  // moved by physics after a knock; the flow only keeps clear of it
};

struct TrafficCar {
  std::uint32_t generation = 0;  // grows at every (re)spawn
  TrafficCarMode mode = TrafficCarMode::Parked;
  int lane = 0;
  int targetLane = 0;   // differs from lane during a lane change
  float change = 0.f;   // progress of the lane change, 0..1
  float s = 0.f;        // arc length on the road
  float lateral = 0.f;  // current offset from the centre line
  // m/s along its lane's direction (never negative); a detached car: m/s toward larger s.
  float speed = 0.f;
  float desiredSpeed = 25.f;
  int body = 0;
  int paint = 0;
  bool retiring = false;  // parks instead of respawning (the density went down)
  float retry = 0.f;      // parked without a free place: seconds before trying again
  float waiting = 0.f;    // seconds stopped close behind something
  float drift = 0.f;      // metres off its lane line (back from a shove), shrinking to 0
  int passLane = -1;      // the oncoming lane it goes round a standing obstacle through
  float pass = 0.f;       // how far over into it, 0..1
  float passS = 0.f;      // the obstacle's far end: back over once past it
  float passDepth = 1.f;  // how far over it goes, 0..1 (under 1: it edges past in its lane)
  float backing = 0.f;    // m/s it backs off this step to make room for the player
  float backed = 0.f;     // metres backed off since it last drove on
  // A detached car's half extents across and along the road as it lies (0: its body's).
  float halfAcross = 0.f;
  float halfAlong = 0.f;
  // Going round the player standing off the lanes: it edges past at a crawl, through the
  // lane away from the player (or its own, already clear of it).
  bool passPlayer = false;
};

// The player's car as the flow sees it.
struct TrafficFocus {
  float s = 0.f;
  float lateral = 0.f;
  float velocityAlong = 0.f;  // m/s toward larger s (negative: the other way)
  float halfLength = 2.3f;
  float halfWidth = 1.f;
  float forwardAlong = 1.f;  // cosine of its nose to the +s direction (-1: facing -s)
};

class TrafficFlow {
 public:
  TrafficFlow(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
              TrafficFlowSettings settings = {});

  // Gives every slot its body (picked by weight) and paint for good: a pooled car keeps
  // its looks through its respawns.
  void SetBodies(std::vector<TrafficBody> bodies, int paintCount = 8);
  // Cars in play, up to the pool size. Fewer: the extra cars leave as they are recycled,
  // out of sight. More: parked cars join out of sight.
  void SetActiveCount(int count);
  int ActiveCount() const { return activeCount_; }

  // Places the active cars around the player (a fresh road).
  void Populate(const TrafficFocus& focus);
  // Puts one car on a lane at `s` going `speedKmh` (scripted traffic); false when it would
  // overlap another car or the player, or the slot or lane does not exist.
  bool PlaceCar(std::size_t slot, int lane, float s, float speedKmh);
  // The speed a car on its lane wants to go (scripted traffic: a stalled car, a slow one).
  void SetDesiredSpeed(std::size_t slot, float speedKmh);
  // Moves every car by `dt` seconds; `focus` is the player when on the road.
  void Step(float dt, const std::optional<TrafficFocus>& focus);

  // --- hand-over to physics
  void Detach(std::size_t slot);
  // Where a detached car is now (projected on the road) and how much of the road it takes
  // (half extents across and along it; 0: its body's), so others keep clear of it.
  void UpdateDetached(std::size_t slot, float s, float lateral, float velocityAlong,
                      float halfAcross = 0.f, float halfAlong = 0.f);
  // A detached car goes back to the nearest lane of its direction (`direction` +1 or -1;
  // 0: the way it moves), from where it is: it drifts onto the lane line.
  void Reattach(std::size_t slot, int direction = 0);
  // A detached car leaves the road; it respawns out of sight.
  void Release(std::size_t slot);

  // --- reading
  std::span<const TrafficCar> Cars() const { return cars_; }
  const TrafficCar& Car(std::size_t slot) const { return cars_[slot]; }
  const TrafficLane& Lane(int index) const { return lanes_[static_cast<std::size_t>(index)]; }
  int LaneCount() const { return static_cast<int>(lanes_.size()); }
  const TrafficBody& Body(int index) const { return bodies_[static_cast<std::size_t>(index)]; }
  const RoadPath& Road() const { return *road_; }
  const TrafficFlowSettings& Settings() const { return settings_; }
  // World velocity of a car on its lane (along +s; a car backing off goes against its lane).
  float VelocityAlong(const TrafficCar& car) const;
  int RespawnCount() const { return respawns_; }
  // On its lane, stopped behind something for at least the queue time.
  bool Queued(std::size_t slot) const;
  int CarsInPlay() const;

 private:
  struct Entry {
    float key;  // distance ahead of the player along the lane's direction
    float halfLength;
    float speed;  // along the lane's direction
    int slot;     // -1: the player
  };
  void BuildLanes(const std::optional<TrafficFocus>& focus);
  bool Recycle(float dt);  // whether any car left, came or changed its place
  bool TrySpawn(std::size_t slot, float nearDistance, float farDistance, float side,
                int attempts = 16);
  void Spawn(TrafficCar& car, int lane, float s, float speed);
  bool PlaceIsFree(int lane, float s, float halfLength, float gap) const;
  float Key(int lane, float s) const;
  const Entry* LeaderOf(int lane, float key, int self) const;
  float Acceleration(const TrafficCar& car, const Entry* leader, float key) const;
  // The player ahead as a car not going its way sees it (see standOffSpeed), or nothing.
  std::optional<Entry> StandOff(const TrafficCar& car, const Entry& leader, float key) const;
  // Facing such a player (`standOff`, as StandOff gives it): edges past it within its lane
  // when there is room; after a while, backs off if it may.
  void EdgePastPlayer(TrafficCar& car, const Entry& standOff, float key);
  // Metres the car must move over from its lane line, away from the player, to clear it.
  float ShiftPastPlayer(const TrafficCar& car) const;
  // Edging past the player, it finds the player moved over into its way, not yet past.
  bool PlayerComesInTheWay(const TrafficCar& car) const;
  void MakeRoom(TrafficCar& car, int self, const Entry& standOff, float key);
  void ConsiderLaneChange(TrafficCar& car, std::size_t slot, const Entry* leader, float key,
                          float dt);
  bool LaneHasRoom(int lane, float key, float halfLength, float speed, int self) const;
  // Passing: whether to start, and the nearest thing ahead met in the oncoming lane.
  void ConsiderPassing(TrafficCar& car, std::size_t slot, const Entry* leader, float key);
  std::optional<Entry> OncomingAhead(const TrafficCar& car, int lane, float key, int self) const;
  // How far over toward `oncoming` (0..1 of the way) the car must go to edge past a knocked
  // car `leader` without reaching the oncoming cars on their line (0: it lies clear of the
  // car's way; -1: there is no room).
  float EdgeDepth(const TrafficCar& car, const Entry& leader, int oncoming) const;
  // Nothing in `oncoming` over its line toward the car edging past, `depth` of the way over.
  bool EdgeIsClear(const TrafficCar& car, int oncoming, float depth, float key, float far,
                   int self) const;
  void StepPass(TrafficCar& car, float dt);
  bool OverlapsLane(float lateral, float halfWidth, int lane) const;
  // The car takes room in `lane`: its own, the one it changes to, or any it overlaps.
  bool Occupies(const TrafficCar& car, int lane) const;
  float HalfLength(const TrafficCar& car) const;
  float HalfWidth(const TrafficCar& car) const;
  int PickBody();

  std::shared_ptr<const RoadPath> road_;
  std::vector<TrafficLane> lanes_;
  TrafficFlowSettings settings_;
  std::vector<TrafficBody> bodies_;
  std::vector<TrafficCar> cars_;
  std::vector<std::vector<Entry>> laneEntries_;  // per lane, sorted by key
  std::vector<float> accelerations_;             // scratch of Step
  std::mt19937_64 rng_;
  int activeCount_ = 0;
  int respawns_ = 0;
  std::optional<TrafficFocus> focus_;  // the player at this step
  float focusS_ = 0.f;
  float travel_ = 1.f;  // the player's direction of travel along s
  // m/s the player moves across the road, toward larger lateral offsets.
  float focusSideSpeed_ = 0.f;
};

}  // namespace gh
