/*
 * Moves a pool of cars along a road's lanes around one player and lends single cars to outside
 * physics. A Step sorts the cars of each lane by distance from the player, respawns or parks those
 * that left the window around the player, lets the lane cars pick an acceleration and a manoeuvre
 * from those lists, then moves them. The list keys are relative to focusS_, so they are rebuilt
 * before a step reads them. A slot is Parked, Lane or Detached, and its speed is signed along the
 * road while Detached but counted along its lane otherwise.
 */
#include "platform/traffic/TrafficFlow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace gh {

namespace {
// Lane limits and the public speed arguments are km/h, everything stored in a car is m/s: 36 km/h
// becomes 10.
constexpr float kKmh = 1.f / 3.6f;
constexpr int kPopulateAttempts = 64;
// A parked car that found no place waits this long, so a full road is not searched again by every
// parked slot at every step.
constexpr float kRetrySeconds = 0.5f;
constexpr float kDriftEase = 2.f;   // per second: how fast the last of a drift goes
constexpr float kDriftEnd = 0.02f;  // m/s that finish it off
// Edging past the player on the shoulder: decided from this crawl (m/s) and kept to it, the
// player coming across toward the lanes no faster than kPlayerAtRest m/s, its side kept
// kPlayerMargin metres away.
constexpr float kEdgePastSpeed = 3.f;
constexpr float kPlayerAtRest = 0.3f;
constexpr float kPlayerMargin = 0.4f;

// Smoothstep: flat at both ends, so a sideways move starts and stops without a kink. 0, 0.5 and 1
// map to themselves, 0.25 gives 0.156.
float Smooth(float t) {
  return t * t * (3.f - 2.f * t);
}

// The t in 0..1 that Smooth takes to `y`.
float Unsmooth(float y) {
  // Closed-form inverse of the cubic. For y = 0 the asin is 90 degrees, a third of it 30, and 0.5
  // - sin 30 = 0; y = 0.5 gives 0.5. The clamp keeps asin inside its domain.
  return 0.5f - std::sin(std::asin(1.f - 2.f * std::clamp(y, 0.f, 1.f)) / 3.f);
}
}  // namespace

TrafficFlow::TrafficFlow(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
                         TrafficFlowSettings settings)
    : road_(std::move(road)), lanes_(std::move(lanes)), settings_(settings), rng_(settings.seed) {
  // A null road is replaced here because the other methods use road_ without a check; RoadPath
  // turns the empty point list into a short straight.
  if (!road_) road_ = std::make_shared<RoadPath>(std::vector<glm::vec3>{}, false);
  if (lanes_.empty()) {
    Log::Error("TrafficFlow: a road without lanes; giving it one each way");
    lanes_ = {TrafficLane{-settings_.laneWidth * 0.5f, -1},
              TrafficLane{settings_.laneWidth * 0.5f, 1}};
  }
  for (TrafficLane& lane : lanes_) {
    // Direction is used as a factor on speeds and distances, so it has to be exactly 1 or -1; a 0
    // becomes 1.
    lane.direction = lane.direction < 0 ? -1 : 1;
    // uniform_real_distribution needs its lower bound first, and the spawn code feeds it these two
    // values as they stand.
    if (lane.maxSpeedKmh < lane.minSpeedKmh) std::swap(lane.minSpeedKmh, lane.maxSpeedKmh);
    lane.minSpeedKmh = std::max(lane.minSpeedKmh, 0.f);
  }
  settings_.poolSize = std::max(settings_.poolSize, 0);
  bodies_ = {TrafficBody{}};
  cars_.resize(static_cast<std::size_t>(settings_.poolSize));
  // One list per lane, sized after the fallback lanes are in place; the lists are indexed by lane
  // number without a check.
  laneEntries_.resize(lanes_.size());
  activeCount_ = settings_.poolSize;
}

void TrafficFlow::SetBodies(std::vector<TrafficBody> bodies, int paintCount) {
  // Written as !(x > 0) so that NaN is dropped too. PickBody needs a positive total weight, and
  // the gap sums need a real length.
  std::erase_if(bodies,
                [](const TrafficBody& b) { return !(b.length > 0.f) || !(b.weight > 0.f); });
  if (bodies.empty()) bodies.push_back(TrafficBody{});
  bodies_ = std::move(bodies);
  std::uniform_int_distribution<int> paint(0, std::max(paintCount, 1) - 1);
  // The whole pool gets a new body and paint, cars on the road included. A respawn keeps both, so
  // the look belongs to the slot.
  for (TrafficCar& car : cars_) {
    car.body = PickBody();
    car.paint = paint(rng_);
  }
}

// Lowering the count does not remove cars at once: with a pool of 20 and a count of 12, slots 12
// to 19 are marked retiring and Recycle parks them when they leave the window. Raising it again
// clears the mark.
void TrafficFlow::SetActiveCount(int count) {
  activeCount_ = std::clamp(count, 0, settings_.poolSize);
  for (std::size_t i = 0; i < cars_.size(); ++i)
    cars_[i].retiring = static_cast<int>(i) >= activeCount_;
}

int TrafficFlow::CarsInPlay() const {
  return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const TrafficCar& c) {
    return c.mode != TrafficCarMode::Parked;
  }));
}

// A slot out of range, parked or detached is not queued. `waiting` is counted up in Step while the
// car is held close behind something.
bool TrafficFlow::Queued(std::size_t slot) const {
  return slot < cars_.size() && cars_[slot].mode == TrafficCarMode::Lane &&
         cars_[slot].waiting >= settings_.queuedSeconds;
}

// Velocity along growing s, whichever way the lane runs. A lane car's speed is not negative, so
// backing is subtracted first: speed 0 and backing 0.5 in a lane of direction -1 gives +0.5.
float TrafficFlow::VelocityAlong(const TrafficCar& car) const {
  if (car.mode == TrafficCarMode::Detached) return car.speed;
  return (car.speed - car.backing) * static_cast<float>(Lane(car.lane).direction);
}

// Position as seen by the lane's drivers: metres from the player, larger meaning further on in the
// lane's direction. With the player at s = 100, a car at s = 130 has key 30 in a lane of direction
// 1 and -30 in one of direction -1. On a closed road the keys break half a lap from the player.
float TrafficFlow::Key(int lane, float s) const {
  return road_->Delta(focusS_, s) * static_cast<float>(Lane(lane).direction);
}

// A body has to reach more than 0.25 m over the lane's edge to count. In a 3.5 m lane, a half
// width of 0.9 counts while its centre is within 1.75 + 0.9 - 0.25 = 2.4 m of the lane's line.
bool TrafficFlow::OverlapsLane(float lateral, float halfWidth, int lane) const {
  return std::abs(lateral - Lane(lane).offset) < settings_.laneWidth * 0.5f + halfWidth - 0.25f;
}

// A car changing lanes holds both lanes for the whole change, so followers in either one see it.
// Detached, drifting and passing cars are not bound to a line and count wherever their width
// reaches.
bool TrafficFlow::Occupies(const TrafficCar& car, int lane) const {
  if (car.mode == TrafficCarMode::Parked) return false;
  if (car.mode == TrafficCarMode::Lane && (car.lane == lane || car.targetLane == lane)) return true;
  return (car.mode == TrafficCarMode::Detached || car.drift != 0.f || car.pass > 0.f) &&
         OverlapsLane(car.lateral, HalfWidth(car), lane);
}

// A detached car may lie across the road, so the extent reported along the road is used when there
// is one; zero means none, and the body's own length serves.
float TrafficFlow::HalfLength(const TrafficCar& car) const {
  if (car.mode == TrafficCarMode::Detached && car.halfAlong > 0.f) return car.halfAlong;
  return Body(car.body).length * 0.5f;
}

float TrafficFlow::HalfWidth(const TrafficCar& car) const {
  if (car.mode == TrafficCarMode::Detached && car.halfAcross > 0.f) return car.halfAcross;
  return Body(car.body).halfWidth;
}

// Weighted draw: with weights 1 and 3 a pick of 2.5 falls to 1.5 after the first body and below
// zero at the second, giving index 1.
int TrafficFlow::PickBody() {
  float total = 0.f;
  for (const TrafficBody& b : bodies_) total += b.weight;
  float pick = std::uniform_real_distribution<float>(0.f, total)(rng_);
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    pick -= bodies_[i].weight;
    if (pick <= 0.f) return static_cast<int>(i);
  }
  // Reached only if rounding leaves a little of the pick over after the last weight.
  return static_cast<int>(bodies_.size()) - 1;
}

// --- placing cars

void TrafficFlow::Populate(const TrafficFocus& focus) {
  focusS_ = road_->Normalise(focus.s);
  // Below 1 m/s the last travel direction stands, so a stopped or shuffling player does not swap
  // what is ahead and behind.
  if (std::abs(focus.velocityAlong) > 1.f) travel_ = focus.velocityAlong > 0.f ? 1.f : -1.f;
  // The pool is emptied before the lists are built, so they hold just the player while the cars
  // are placed.
  for (TrafficCar& car : cars_) car.mode = TrafficCarMode::Parked;
  BuildLanes(focus);
  // Spread the cars evenly over the lanes and the window (ahead, then behind the player,
  // clear of the player), each shaken a little so the road does not look combed.
  const float clear = settings_.clearAroundFocus;
  const float ahead = std::max(settings_.aheadDistance - clear, 0.f);
  const float usable = ahead + std::max(settings_.behindDistance - clear, 0.f);
  const int lanes = LaneCount();
  // Rounded up: 10 cars on 4 lanes make 3 places per lane, the last row partly filled.
  const int perLane = (activeCount_ + lanes - 1) / std::max(lanes, 1);
  if (usable <= 0.f || perLane == 0) return;
  const float spacing = usable / static_cast<float>(perLane);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  for (int slot = 0; slot < activeCount_; ++slot) {
    const int lane = slot % lanes;
    // Slots go round the lanes, one row after another. A shake of up to 0.3 of the spacing either
    // way leaves neighbours in a lane at least 0.4 of it apart.
    const float u = (static_cast<float>(slot / lanes) + 0.5f + jitter(rng_)) * spacing;
    // u runs through the stretch ahead first, then on into the one behind. With clear = 30 and
    // ahead = 170, u = 100 gives 130 m ahead and u = 200 gives 60 m behind.
    const float rel = u < ahead ? clear + u : -(clear + (u - ahead));
    const TrafficLane& l = Lane(lane);
    const float speed = std::uniform_real_distribution<float>(l.minSpeedKmh, l.maxSpeedKmh)(rng_);
    // If the even place is taken, the car gets a random one ahead; should that fail as well it
    // stays parked and Recycle keeps trying.
    if (PlaceCar(static_cast<std::size_t>(slot), lane, focusS_ + travel_ * rel, speed)) continue;
    TrySpawn(static_cast<std::size_t>(slot), clear, settings_.aheadDistance, 1.f,
             kPopulateAttempts);
  }
  // The lists still hold the player alone; this adds the cars just placed.
  BuildLanes(focus);
}

// Reads the cars themselves and not the lists, so cars placed earlier in the same pass block too.
// The player is found only in the lists, which must therefore be built for the current focusS_.
// `gap` is the free length wanted between bumpers.
bool TrafficFlow::PlaceIsFree(int lane, float s, float halfLength, float gap) const {
  for (const TrafficCar& other : cars_) {
    if (other.mode == TrafficCarMode::Parked) continue;
    if (!Occupies(other, lane)) continue;
    if (std::abs(road_->Delta(s, other.s)) < gap + halfLength + HalfLength(other)) return false;
  }
  // The player counts as an entry of its lanes (key 0).
  for (const Entry& e : laneEntries_[static_cast<std::size_t>(lane)])
    if (e.slot < 0 && std::abs(Key(lane, s)) < gap + halfLength + e.halfLength) return false;
  return true;
}

// Returns false on a bad slot, lane or position and leaves the car as it was. When the place is
// taken it also returns false, but the car is then parked.
bool TrafficFlow::PlaceCar(std::size_t slot, int lane, float s, float speedKmh) {
  if (slot >= cars_.size() || lane < 0 || lane >= LaneCount() || !std::isfinite(s)) return false;
  TrafficCar& car = cars_[slot];
  car.mode = TrafficCarMode::Parked;  // its old place does not block the new one
  s = road_->Normalise(s);
  if (!PlaceIsFree(lane, s, HalfLength(car), 0.5f)) return false;
  Spawn(car, lane, s, std::max(speedKmh, 0.f) * kKmh);
  return true;
}

// Changes just the target; Acceleration brings the actual speed to it over the next steps.
void TrafficFlow::SetDesiredSpeed(std::size_t slot, float speedKmh) {
  if (slot < cars_.size() && std::isfinite(speedKmh))
    cars_[slot].desiredSpeed = std::max(speedKmh, 0.f) * kKmh;
}

// Starts the slot afresh on the lane's line, already at its desired speed. The traces of earlier
// manoeuvres are cleared, or a reused slot would carry on a pass or a drift. The caller has
// checked the place and normalised s.
void TrafficFlow::Spawn(TrafficCar& car, int lane, float s, float speed) {
  // Changes with each new life of the slot, so a car respawned in it can be told from the one
  // before.
  car.generation += 1;
  car.mode = TrafficCarMode::Lane;
  car.lane = car.targetLane = lane;
  car.change = 0.f;
  car.s = s;
  car.lateral = Lane(lane).offset;
  car.desiredSpeed = speed;
  car.speed = speed;
  car.waiting = 0.f;
  car.drift = 0.f;
  car.passLane = -1;
  car.pass = 0.f;
  car.passDepth = 1.f;
  car.backing = car.backed = 0.f;
  car.halfAcross = car.halfAlong = 0.f;
  ++respawns_;
}

// Draws random lanes and distances until a free place turns up. `side` is 1 for ahead of the
// player and -1 for behind, seen in the travel direction. On failure the car is parked, wherever
// it was before.
bool TrafficFlow::TrySpawn(std::size_t slot, float nearDistance, float farDistance, float side,
                           int attempts) {
  TrafficCar& car = cars_[slot];
  if (lanes_.empty() || farDistance <= nearDistance) {
    car.mode = TrafficCarMode::Parked;
    return false;
  }
  std::uniform_int_distribution<int> lanePick(0, LaneCount() - 1);
  std::uniform_real_distribution<float> distancePick(nearDistance, farDistance);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const int lane = lanePick(rng_);
    float s = focusS_ + travel_ * side * distancePick(rng_);
    // Tested before Normalise, which would clamp picks beyond an open road's end onto the end
    // itself. The 5 m also keep a new car from being recycled there at once.
    if (!road_->Closed() && (s < 5.f || s > road_->Length() - 5.f)) continue;
    s = road_->Normalise(s);
    if (!PlaceIsFree(lane, s, HalfLength(car), settings_.spawnGap)) continue;
    const TrafficLane& l = Lane(lane);
    Spawn(car, lane, s,
          std::uniform_real_distribution<float>(l.minSpeedKmh, l.maxSpeedKmh)(rng_) * kKmh);
    return true;
  }
  car.mode = TrafficCarMode::Parked;  // no room this step; tried again at the next
  return false;
}

// Keeps the pool inside the window around the player. Returns true when cars may have moved, as
// the lane lists are then stale and Step has to rebuild them.
bool TrafficFlow::Recycle(float dt) {
  const float length = road_->Length();
  bool changed = false;
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    TrafficCar& car = cars_[slot];
    const float rel = road_->Delta(focusS_, car.s) * travel_;
    switch (car.mode) {
      case TrafficCarMode::Lane: {
        const int dir = Lane(car.lane).direction;
        // On an open road a car about to run off the end in its own direction is treated like one
        // left behind.
        const bool atEnd =
            !road_->Closed() && ((dir > 0 && car.s >= length - 1.f) || (dir < 0 && car.s <= 1.f));
        const bool behind = rel < -settings_.behindDistance;
        const bool tooFar = rel > settings_.aheadDistance;
        if (!(behind || atEnd || tooFar)) break;
        changed = true;
        // A retiring car drives on normally until it leaves the window; this is where it goes.
        if (car.retiring) {
          car.mode = TrafficCarMode::Parked;
        } else if (tooFar) {
          // A car that got too far ahead comes back behind the player, and one left behind comes
          // back ahead, so both ends of the window stay supplied.
          TrySpawn(slot, settings_.spawnBehindMin, settings_.behindDistance, -1.f);
        } else {
          TrySpawn(slot, settings_.spawnAheadMin, settings_.aheadDistance, 1.f);
        }
        break;
      }
      case TrafficCarMode::Detached:
        // A knocked car gets 100 m more than the ahead distance, on both sides, before it is taken
        // off the road. Its slot is free to spawn again from the next step.
        if (std::abs(rel) > settings_.aheadDistance + 100.f) {
          car.mode = TrafficCarMode::Parked;
          changed = true;
        }
        break;
      case TrafficCarMode::Parked:
        if (car.retiring) break;
        if (car.retry > 0.f) {
          car.retry -= dt;
          break;
        }
        if (TrySpawn(slot, settings_.spawnAheadMin, settings_.aheadDistance, 1.f) ||
            TrySpawn(slot, settings_.spawnBehindMin, settings_.behindDistance, -1.f))
          changed = true;
        else
          car.retry = kRetrySeconds;  // the road is full here; look again in a moment
        break;
    }
  }
  return changed;
}

// --- following

void TrafficFlow::BuildLanes(const std::optional<TrafficFocus>& focus) {
  // Cleared, not recreated, so the lists keep their storage from step to step.
  for (auto& entries : laneEntries_) entries.clear();
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const TrafficCar& car = cars_[slot];
    if (car.mode == TrafficCarMode::Parked) continue;
    for (int lane = 0; lane < LaneCount(); ++lane) {
      if (!Occupies(car, lane)) continue;
      // Speeds are turned into the lane's own direction: a car coming the wrong way at 10 m/s is
      // entered as -10.
      const float speed = VelocityAlong(car) * static_cast<float>(Lane(lane).direction);
      laneEntries_[static_cast<std::size_t>(lane)].push_back(
          {Key(lane, car.s), HalfLength(car), speed, static_cast<int>(slot)});
    }
  }
  if (focus) {
    for (int lane = 0; lane < LaneCount(); ++lane) {
      if (!OverlapsLane(focus->lateral, focus->halfWidth, lane)) continue;
      const float speed = focus->velocityAlong * static_cast<float>(Lane(lane).direction);
      // Slot -1 marks the player; the rest of the code tells it from a car by slot < 0.
      laneEntries_[static_cast<std::size_t>(lane)].push_back(
          {Key(lane, focus->s), focus->halfLength, speed, -1});
    }
  }
  for (auto& entries : laneEntries_)
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

// The first entry strictly ahead of `key`, by binary search in the sorted list. `self` is skipped,
// as a car can appear in several lanes. The pointer is valid until the lists are rebuilt.
const TrafficFlow::Entry* TrafficFlow::LeaderOf(int lane, float key, int self) const {
  const auto& entries = laneEntries_[static_cast<std::size_t>(lane)];
  auto it = std::upper_bound(entries.begin(), entries.end(), key,
                             [](float k, const Entry& e) { return k < e.key; });
  for (; it != entries.end(); ++it)
    if (it->slot != self) return &*it;
  return nullptr;
}

// The Intelligent Driver Model with an extra term for moving off. The free-road part fades with
// the fourth power of v / v0: at half the desired speed 0.94 of the full acceleration is left. The
// leader's part grows with the square of desired gap over actual gap; standing exactly at
// minimumGap behind a standing leader, the two cancel and the car stays put.
float TrafficFlow::Acceleration(const TrafficCar& car, const Entry* leader, float key) const {
  const TrafficFlowSettings& p = settings_;
  const float v = car.speed;
  // The floor keeps the division defined for a desired speed of zero.
  const float v0 = std::max(car.desiredSpeed, 0.1f);
  const float ratio = v / v0;
  float acc = p.maxAcceleration * (1.f - ratio * ratio * ratio * ratio);
  if (leader) {
    const float gap = leader->key - key - leader->halfLength - HalfLength(car);
    if (gap <= 0.1f) return -p.maxDeceleration * 10.f;  // touching: stop now
    const float dv = v - leader->speed;
    const float starting = std::max(1.f - v / std::max(p.startSpeed, 0.1f), 0.f);
    // When the leader pulls away, the gap counts as larger than it is, so a queue gets going
    // without waiting for real space. The effect fades to nothing at startSpeed.
    const float ahead = gap + std::max(-dv, 0.f) * p.startAnticipation * starting;
    const float desiredGap =
        p.minimumGap +
        std::max(0.f, v * p.timeHeadway +
                          v * dv / (2.f * std::sqrt(p.maxAcceleration * p.comfortDeceleration)));
    // The gap cannot be near zero here; the test above has already returned for those.
    const float pressure = desiredGap / ahead;
    acc -= p.maxAcceleration * pressure * pressure;
  }
  return std::clamp(acc, -p.maxDeceleration, p.maxAcceleration);
}

// How a car treats a slow player that is not heading its way: as a standing obstacle. Returns a
// changed copy of the leader's entry, or nothing when ordinary following applies, as for leaders
// that are cars.
std::optional<TrafficFlow::Entry> TrafficFlow::StandOff(const TrafficCar& car, const Entry& leader,
                                                        float key) const {
  if (leader.slot >= 0 || !focus_) return std::nullopt;
  const TrafficFlowSettings& p = settings_;
  const float dir = static_cast<float>(Lane(car.lane).direction);
  const float along = focus_->forwardAlong * dir;  // 1: its nose the car's way
  // With a standOffAngle of 60 degrees the nose must point within 60 degrees of the lane's
  // direction (along above 0.5) to be followed as normal traffic.
  const bool goingItsWay = along > std::cos(glm::radians(p.standOffAngle));
  const float gap = leader.key - key - leader.halfLength - HalfLength(car);
  if (goingItsWay || std::abs(focus_->velocityAlong) >= p.standOffSpeed || gap > p.standOffReach)
    return std::nullopt;
  Entry standing = leader;
  standing.speed = std::min(leader.speed, 0.f);  // not followed as it backs away
  // While the player still moves the obstacle is drawn longer, so the car stops further off; once
  // it is nearly still the plain length returns.
  if (std::abs(focus_->velocityAlong) > 0.3f) standing.halfLength += p.standOffGap;
  return standing;
}

// Sideways metres the car must leave its line by to clear the player; zero or less means it is
// clear already. Half widths of 0.9 each, the 0.4 margin and a player 2 m to the side give 0.2.
// The caller makes sure focus_ is set.
float TrafficFlow::ShiftPastPlayer(const TrafficCar& car) const {
  const float side = focus_->lateral - Lane(car.lane).offset;
  return focus_->halfWidth + HalfWidth(car) + kPlayerMargin - std::abs(side);
}

bool TrafficFlow::PlayerComesInTheWay(const TrafficCar& car) const {
  if (!focus_) return false;
  // Only while it is yet to get past the player.
  const float dir = static_cast<float>(Lane(car.lane).direction);
  const float ahead = road_->Delta(car.s, focus_->s) * dir;
  const float far = road_->Delta(car.s, car.passS) * dir;
  // True from the start of the pass until the car's tail is by the player, if the shift now needed
  // exceeds the planned one by more than 0.2 m. The slack stops small movements from halting the
  // car.
  return ahead > -HalfLength(car) - focus_->halfLength && ahead < far &&
         ShiftPastPlayer(car) > Smooth(car.passDepth) * settings_.laneWidth + 0.2f;
}

void TrafficFlow::EdgePastPlayer(TrafficCar& car, const Entry& standOff, float key) {
  if (!settings_.passing || car.passLane >= 0 || car.lane != car.targetLane || !focus_) return;
  // Only from a crawl, past a player standing off the lanes (on the shoulder) and not coming
  // across toward them.
  const float side = focus_->lateral - Lane(car.lane).offset;
  // The side speed is turned so that positive means toward the lanes: a player on the positive
  // side comes closer when its lateral falls.
  if (car.speed > kEdgePastSpeed || -focusSideSpeed_ * (side > 0.f ? 1.f : -1.f) > kPlayerAtRest)
    return;
  float lowest = 1e9f, highest = -1e9f;
  for (const TrafficLane& lane : lanes_) {
    lowest = std::min(lowest, lane.offset);
    highest = std::max(highest, lane.offset);
  }
  const float edge = settings_.laneWidth * 0.5f;
  if (focus_->lateral > lowest - edge && focus_->lateral < highest + edge) return;
  // The rest of its lane is its to use.
  const float need = ShiftPastPlayer(car);
  // The shift must leave the car within its own lane: in a 3.5 m lane a half width of 0.9 leaves
  // 0.85 m. Oncoming traffic therefore need not be looked at.
  if (need > settings_.laneWidth * 0.5f - HalfWidth(car)) return;
  const float from = Lane(car.lane).offset;
  int away = need <= 0.f ? car.lane : -1;  // clear already: it drives straight by
  for (int l = 0; l < LaneCount() && away < 0; ++l) {
    // Finds the neighbouring lane on the side away from the player. It only gives the direction to
    // lean; the depth below keeps the car from entering it.
    const float step = (Lane(l).offset - from) * (side > 0.f ? -1.f : 1.f);
    if (std::abs(step - settings_.laneWidth) < 0.5f) away = l;
  }
  if (away < 0) return;
  car.passLane = away;
  car.pass = 0.f;
  // (A pass eases over by Smooth of its progress.)
  car.passDepth = away == car.lane ? 0.f : Unsmooth(std::max(need, 0.f) / settings_.laneWidth);
  car.passPlayer = true;
  const float far = standOff.key - key + standOff.halfLength;
  car.passS = road_->Normalise(car.s + static_cast<float>(Lane(car.lane).direction) * far);
}

// Lets a car stuck in front of the player roll back a little. It sets the backing speed for this
// step alone, since Step clears it each time; `backed` adds up the distance and ends it at
// makeRoomDistance.
void TrafficFlow::MakeRoom(TrafficCar& car, int self, const Entry& standOff, float key) {
  const TrafficFlowSettings& p = settings_;
  const float gap = standOff.key - key - standOff.halfLength - HalfLength(car);
  if (car.speed > 0.5f || car.waiting < p.makeRoomSeconds || car.backed >= p.makeRoomDistance ||
      gap > p.makeRoomReach || car.passLane >= 0 || car.lane != car.targetLane)
    return;
  // The car behind it, if any, keeps its minimum gap (and a metre, as it may still be closing).
  for (const Entry& e : laneEntries_[static_cast<std::size_t>(car.lane)]) {
    if (e.slot == self || e.key >= key) continue;
    if (key - e.key - e.halfLength - HalfLength(car) < p.minimumGap + 1.f) return;
  }
  car.backing = p.makeRoomSpeed;
}

// Tests a gap in a lane running the car's own way. Ahead it wants 0.8 s of travel plus twice the
// closing speed, behind a full second of the follower's travel plus the same: at 20 m/s behind a
// car doing 15, max(8, 16) + 10 = 26 m. At least 8 m are wanted either way.
bool TrafficFlow::LaneHasRoom(int lane, float key, float halfLength, float speed, int self) const {
  for (const Entry& e : laneEntries_[static_cast<std::size_t>(lane)]) {
    if (e.slot == self) continue;
    const float d = e.key - key;
    const float gap = std::abs(d) - e.halfLength - halfLength;
    if (d >= 0.f) {
      if (gap < std::max(8.f, speed * 0.8f) + std::max(0.f, speed - e.speed) * 2.f) return false;
    } else {
      if (gap < std::max(8.f, e.speed) + std::max(0.f, e.speed - speed) * 2.f) return false;
    }
  }
  return true;
}

// Starts a change at random, more often the more the car is held up. A car already changing,
// drifting or passing is left alone, so manoeuvres do not overlap.
void TrafficFlow::ConsiderLaneChange(TrafficCar& car, std::size_t slot, const Entry* leader,
                                     float key, float dt) {
  if (!settings_.laneChanges || car.lane != car.targetLane || car.drift != 0.f || car.passLane >= 0)
    return;
  const bool blocked =
      leader && leader->key - key < 80.f && leader->speed < car.desiredSpeed * 0.9f;
  const bool stuck = blocked && car.waiting > 0.5f;
  const float rate = stuck     ? settings_.queuedChangeRate
                     : blocked ? settings_.blockedChangeRate
                               : settings_.idleChangeRate;
  // A rate per second turned into a chance per step, so the step length hardly matters: 0.5 per
  // second at dt = 0.02 is one in a hundred.
  if (std::uniform_real_distribution<float>(0.f, 1.f)(rng_) >= rate * dt) return;
  const TrafficLane& here = Lane(car.lane);
  int options[2];
  int count = 0;
  for (int l = 0; l < LaneCount(); ++l) {
    const TrafficLane& other = Lane(l);
    const float step = std::abs(other.offset - here.offset);
    // Only lanes one width away and running the same way; at most two are kept, for the two
    // entries of `options`.
    if (l != car.lane && other.direction == here.direction &&
        std::abs(step - settings_.laneWidth) < 0.5f && count < 2)
      options[count++] = l;
  }
  if (count == 0) return;
  const int target = options[std::uniform_int_distribution<int>(0, count - 1)(rng_)];
  if (!LaneHasRoom(target, key, HalfLength(car), car.speed, static_cast<int>(slot))) return;
  car.targetLane = target;
  car.change = 0.f;
}

// The order is fixed: player state, lists, recycling, decisions, movement. Without a player the
// window stays where it was last and the stand-off rules are off.
void TrafficFlow::Step(float dt, const std::optional<TrafficFocus>& focus) {
  // Also turns away NaN, which no comparison accepts.
  if (!(dt > 0.f)) return;
  // Has to come before focus_ is overwritten, as it needs the last step's lateral. With no player
  // in either step there is nothing to compare, and it is 0.
  focusSideSpeed_ = focus && focus_ ? (focus->lateral - focus_->lateral) / dt : 0.f;
  focus_ = focus;
  if (focus) {
    focusS_ = road_->Normalise(focus->s);
    if (std::abs(focus->velocityAlong) > 1.f) travel_ = focus->velocityAlong > 0.f ? 1.f : -1.f;
  }
  BuildLanes(focus);  // spawns check their place against the player
  if (Recycle(dt)) BuildLanes(focus);

  // Every car decides from the same picture of the road, then all move.
  std::vector<float>& accelerations = accelerations_;
  accelerations.assign(cars_.size(), 0.f);
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    TrafficCar& car = cars_[slot];
    if (car.mode != TrafficCarMode::Lane) continue;
    const int self = static_cast<int>(slot);
    const float key = Key(car.lane, car.s);
    const Entry* leader = LeaderOf(car.lane, key, self);
    if (car.targetLane != car.lane) {
      // Most of the way over, what is ahead in the old lane no longer blocks it: a car
      // pulling out round a stopped one gets going.
      const Entry* other = LeaderOf(car.targetLane, key, self);
      // Until then the nearer of the two leaders counts. Their keys can be compared because a lane
      // change stays within one direction.
      if (car.change >= 0.7f || (other && (!leader || other->key < leader->key))) leader = other;
    }
    // Declared out here because `leader` may point into it until the end of this car's turn; the
    // same goes for standOff.
    std::optional<Entry> passLeader;
    // Before this point the obstacle is still the leader, so the car creeps out behind it. A depth
    // of 0 meets the test at once: that car has no need to move over.
    if (car.passLane >= 0 && car.pass >= 0.7f * car.passDepth) {
      // Over in the oncoming lane: what it meets there, and its own lane beyond the obstacle
      // (edging past, it stays clear of the oncoming cars on their line).
      const float past =
          key + road_->Delta(car.s, car.passS) * static_cast<float>(Lane(car.lane).direction);
      leader = LeaderOf(car.lane, past, self);
      // Edging past the player, who has moved on along its lane: still clear, it goes on by.
      if (leader && leader->slot < 0 && focus_ && car.passDepth < 1.f &&
          ShiftPastPlayer(car) <= Smooth(car.passDepth) * settings_.laneWidth + 0.01f) {
        const float far = leader->key - key + leader->halfLength;
        // Moving the end mark along with the player keeps StepPass from steering back in while
        // still beside it.
        car.passS = road_->Normalise(car.s + static_cast<float>(Lane(car.lane).direction) * far);
        leader = LeaderOf(car.lane, key + far, self);
      }
      if (car.passDepth >= 1.f) passLeader = OncomingAhead(car, car.passLane, key, self);
      if (passLeader && (!leader || passLeader->key < leader->key)) leader = &*passLeader;
    }
    std::optional<Entry> standOff = leader ? StandOff(car, *leader, key) : std::nullopt;
    if (standOff) leader = &*standOff;
    accelerations[slot] = Acceleration(car, leader, key);
    // Edging past the player, it goes at a crawl, and stops should the player come its way.
    if (car.passLane >= 0 && car.passPlayer) {
      if (car.speed > kEdgePastSpeed)
        accelerations[slot] = std::min(accelerations[slot], -settings_.comfortDeceleration);
      if (PlayerComesInTheWay(car)) accelerations[slot] = -settings_.maxDeceleration;
    }
    // Stopped facing the player: it keeps its stopping gap.
    if (standOff && car.speed < 1.f) accelerations[slot] = std::min(accelerations[slot], 0.f);
    // Held means slower than 1 m/s with something within 15 m or a player to stand off from. The
    // time feeds the queue test, making room, lane changes and passing, and one step of free
    // movement resets it.
    const bool held = leader && car.speed < 1.f &&
                      (standOff || leader->key - key - leader->halfLength - HalfLength(car) < 15.f);
    car.waiting = held ? car.waiting + dt : 0.f;
    if (car.speed > 1.f) car.backed = 0.f;
    car.backing = 0.f;
    if (standOff) {
      // Comes before MakeRoom, which does nothing once a pass has begun, so a car able to edge by
      // does not back up.
      EdgePastPlayer(car, *standOff, key);
      MakeRoom(car, self, *standOff, key);
    }
    ConsiderLaneChange(car, slot, leader, key, dt);
    // Last, so a lane change begun just above wins over pulling out into the oncoming lane.
    ConsiderPassing(car, slot, leader, key);
  }
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    TrafficCar& car = cars_[slot];
    if (car.mode != TrafficCarMode::Lane) continue;
    // Braking ends at standstill; rolling back happens through `backing` alone. The new speed is
    // used for the move below.
    car.speed = std::max(0.f, car.speed + accelerations[slot] * dt);
    car.s = road_->Normalise(car.s + static_cast<float>(Lane(car.lane).direction) *
                                         (car.speed - car.backing) * dt);
    car.backed += car.backing * dt;
    if (car.targetLane != car.lane) {
      car.change += dt / std::max(settings_.laneChangeSeconds, 0.1f);
      if (car.change >= 1.f) {
        // With change back at 0 both offsets read below are those of the new lane, so the car does
        // not jump sideways.
        car.lane = car.targetLane;
        car.change = 0.f;
      }
    }
    const float from = Lane(car.lane).offset;
    const float to = Lane(car.targetLane).offset;
    // Back onto the line, easing onto it: its heading comes round smoothly.
    const float back =
        std::min(settings_.returnSpeed, std::abs(car.drift) * kDriftEase + kDriftEnd) * dt;
    // Ends at exactly 0, not just near it: lane changes wait for that, and Occupies treats a car
    // with drift as off its line.
    car.drift = std::abs(car.drift) <= back ? 0.f : car.drift - std::copysign(back, car.drift);
    car.lateral = from + (to - from) * Smooth(std::clamp(car.change, 0.f, 1.f)) + car.drift;
    if (car.passLane >= 0) {
      StepPass(car, dt);
      // Checked again because StepPass may just have ended the pass and set passLane to -1, which
      // is no lane index.
      if (car.passLane >= 0) car.lateral += (Lane(car.passLane).offset - from) * Smooth(car.pass);
    }
  }
}

// --- going round a standing obstacle

std::optional<TrafficFlow::Entry> TrafficFlow::OncomingAhead(const TrafficCar& car, int lane,
                                                             float key, int self) const {
  // Keys of the oncoming lane grow the other way: ahead of this car is a smaller one.
  const float here = Key(lane, car.s);
  std::optional<Entry> nearest;
  for (const Entry& e : laneEntries_[static_cast<std::size_t>(lane)]) {
    if (e.slot == self) continue;
    const float ahead = here - e.key;
    if (ahead < 0.f || (nearest && ahead >= nearest->key - key)) continue;
    // Translated into the car's own terms so Acceleration can use it like a leader. If the car's
    // key in that lane is -40 and the oncoming one's is -100, it is 60 m ahead; its 15 m/s become
    // -15, so the closing speed adds up.
    nearest = Entry{key + ahead, e.halfLength, -e.speed, e.slot};
  }
  return nearest;
}

// Starts a pass round something nearly standing, once the car has waited long enough. It first
// tries to edge by without taking the oncoming lane, and goes fully over only if that does not
// fit.
void TrafficFlow::ConsiderPassing(TrafficCar& car, std::size_t slot, const Entry* leader,
                                  float key) {
  if (!settings_.passing || car.passLane >= 0 || car.lane != car.targetLane || !leader) return;
  if (car.waiting < settings_.passAfterSeconds || leader->speed > 1.f) return;
  const TrafficLane& here = Lane(car.lane);
  int oncoming = -1;
  for (int l = 0; l < LaneCount(); ++l) {
    const TrafficLane& other = Lane(l);
    const float step = std::abs(other.offset - here.offset);
    if (l == car.lane || step > settings_.laneWidth + 0.5f) continue;
    // A same-way neighbour rules out a pass even when it is occupied at the moment.
    if (other.direction == here.direction) return;  // a lane of its own way: it changes lanes
    oncoming = l;
  }
  if (oncoming < 0) return;
  const float far = leader->key - key + leader->halfLength;  // the obstacle's far end, ahead
  // Negative means edging is not possible and the whole oncoming lane is needed. If edging would
  // fit but its way is blocked, the car waits and does not go fully over instead.
  float depth = EdgeDepth(car, *leader, oncoming);
  if (depth >= 0.f && !EdgeIsClear(car, oncoming, depth, key, far, static_cast<int>(slot))) return;
  if (depth < 0.f) {
    // Over into it: clear from just behind it to well past the obstacle, nothing standing,
    // nothing coming.
    const float here0 = Key(oncoming, car.s);
    for (const Entry& e : laneEntries_[static_cast<std::size_t>(oncoming)]) {
      if (e.slot == static_cast<int>(slot)) continue;
      const float ahead = here0 - e.key;
      // Oncoming keys fall in the car's direction, so `ahead` is positive in front of it. A
      // stretch from 8 m behind to passClearAhead in front must be empty, each end widened by the
      // other's half length.
      if (ahead > -8.f - e.halfLength && ahead < settings_.passClearAhead + e.halfLength) return;
    }
    depth = 1.f;
  }
  car.passLane = oncoming;
  car.pass = 0.f;
  car.passDepth = depth;
  car.passPlayer = false;
  // The far end of the obstacle. Step looks for the next leader beyond it, and StepPass starts the
  // way back once the car is well past it.
  car.passS = road_->Normalise(car.s + static_cast<float>(here.direction) * far);
}

// Only a knocked car can be edged round; the player and cars in lane mode give -1. Distances are
// taken toward the oncoming lane, so the same sums serve lanes on either side.
float TrafficFlow::EdgeDepth(const TrafficCar& car, const Entry& leader, int oncoming) const {
  if (leader.slot < 0) return -1.f;
  const TrafficCar& obstacle = cars_[static_cast<std::size_t>(leader.slot)];
  if (obstacle.mode != TrafficCarMode::Detached) return -1.f;
  const float from = Lane(car.lane).offset;
  const float span = Lane(oncoming).offset - from;
  const float toward = span > 0.f ? 1.f : -1.f;
  const float clear = HalfWidth(car) + settings_.edgeMargin;
  // Lying over the line toward the oncoming lane but clear of the car's way: it goes by.
  if ((obstacle.lateral - from) * toward - HalfWidth(obstacle) >= clear) return 0.f;
  // Its side toward the oncoming lane, and the line that clears it.
  const float shift = (obstacle.lateral - from) * toward + HalfWidth(obstacle) + clear;
  float widest = 0.f;
  for (const TrafficBody& b : bodies_) widest = std::max(widest, b.halfWidth);
  // What is left between the lines once the car, the widest body in use and the clearance are
  // taken off, so that even the widest oncoming car on its line still fits.
  const float room = std::abs(span) - HalfWidth(car) - widest - settings_.edgeClearance;
  if (shift <= 0.f || shift > room) return -1.f;
  return shift / std::abs(span);
}

bool TrafficFlow::EdgeIsClear(const TrafficCar& car, int oncoming, float depth, float key,
                              float far, int self) const {
  // Only what lies over its line toward the car counts: a knocked car, one drifting or
  // passing, the player.
  const float from = Lane(car.lane).offset;
  const float line = from + (Lane(oncoming).offset - from) * depth;
  const float here = Key(oncoming, car.s);
  for (const Entry& e : laneEntries_[static_cast<std::size_t>(oncoming)]) {
    if (e.slot == self) continue;
    const float ahead = here - e.key;
    // Looks from 8 m behind the car to 8 m beyond the obstacle's far end; traffic further off does
    // not hold up edging.
    if (ahead < -8.f - e.halfLength || ahead > far + 8.f + e.halfLength) continue;
    float lateral = 0.f, half = 0.f;
    if (e.slot < 0) {
      if (!focus_) continue;
      lateral = focus_->lateral;
      half = focus_->halfWidth;
    } else {
      const TrafficCar& other = cars_[static_cast<std::size_t>(e.slot)];
      lateral = other.lateral;
      half = HalfWidth(other);
    }
    if (std::abs(lateral - line) < half + HalfWidth(car) + settings_.edgeMargin) return false;
  }
  return true;
}

// Moves the pass out to its depth and, once the car is past, back to 0. Since passDepth caps it, a
// shallow pass is out sooner than a full one.
void TrafficFlow::StepPass(TrafficCar& car, float dt) {
  const float rate = dt / std::max(settings_.passSeconds, 0.1f);
  const float dir = static_cast<float>(Lane(car.lane).direction);
  // The tail must be 4 m beyond passS before the car steers back in, or it would cut across the
  // obstacle's front.
  const bool past = road_->Delta(car.passS, car.s) * dir > HalfLength(car) + 4.f;
  if (!past) {
    car.pass = std::min(car.pass + rate, car.passDepth);
    return;
  }
  car.pass = std::max(car.pass - rate, 0.f);
  if (car.pass <= 0.f) {
    car.passLane = -1;
    car.passPlayer = false;
  }
}

// --- physics hand-over

void TrafficFlow::Detach(std::size_t slot) {
  if (slot >= cars_.size() || cars_[slot].mode != TrafficCarMode::Lane) return;
  TrafficCar& car = cars_[slot];
  // Before the mode changes, because VelocityAlong goes by it: 12 m/s in a lane of direction -1
  // must be stored as -12 for a detached car.
  car.speed = VelocityAlong(car);
  car.mode = TrafficCarMode::Detached;
  car.passLane = -1;
  car.pass = 0.f;
}

// Takes the body's state from physics while the car is detached; calls in other modes do nothing.
// An unusable velocity counts as standing, and unusable extents become 0, which makes the half
// sizes fall back to the body's own.
void TrafficFlow::UpdateDetached(std::size_t slot, float s, float lateral, float velocityAlong,
                                 float halfAcross, float halfAlong) {
  if (slot >= cars_.size() || cars_[slot].mode != TrafficCarMode::Detached) return;
  TrafficCar& car = cars_[slot];
  car.s = road_->Normalise(s);
  car.lateral = lateral;
  car.speed = std::isfinite(velocityAlong) ? velocityAlong : 0.f;
  car.halfAcross = std::isfinite(halfAcross) ? std::max(halfAcross, 0.f) : 0.f;
  car.halfAlong = std::isfinite(halfAlong) ? std::max(halfAlong, 0.f) : 0.f;
}

// Returns a detached car to the nearest lane of the given direction. 0 lets its motion decide,
// with standstill counting as forward. If the road has no such lane the car is parked.
void TrafficFlow::Reattach(std::size_t slot, int direction) {
  if (slot >= cars_.size() || cars_[slot].mode != TrafficCarMode::Detached) return;
  TrafficCar& car = cars_[slot];
  if (direction == 0) direction = car.speed < 0.f ? -1 : 1;
  int best = -1;
  for (int l = 0; l < LaneCount(); ++l) {
    if (Lane(l).direction != direction) continue;
    if (best < 0 ||
        std::abs(Lane(l).offset - car.lateral) < std::abs(Lane(best).offset - car.lateral))
      best = l;
  }
  if (best < 0) {
    car.mode = TrafficCarMode::Parked;
    return;
  }
  car.mode = TrafficCarMode::Lane;
  car.lane = car.targetLane = best;
  car.change = 0.f;
  // The distance from the line becomes drift, so the car stays where physics left it and Step
  // eases it across.
  car.drift = car.lateral - Lane(best).offset;
  // Back to speed along the lane: -5 in direction -1 becomes 5, while a car rolling against its
  // new lane starts from 0.
  car.speed = std::max(car.speed * static_cast<float>(direction), 0.f);
  car.waiting = 0.f;
  car.backing = car.backed = 0.f;
}

// Takes the car off the road from whatever mode it is in. Unless it is retiring, Recycle will
// place it again in a coming step.
void TrafficFlow::Release(std::size_t slot) {
  if (slot >= cars_.size()) return;
  cars_[slot].mode = TrafficCarMode::Parked;
}

}  // namespace gh
