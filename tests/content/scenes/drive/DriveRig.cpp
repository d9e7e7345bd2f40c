#include "content/scenes/drive/DriveRig.h"

#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxListCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficFlow.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "profile/PlayerWallet.h"
#include "session/GameManager.h"
#include "session/ScoreCounter.h"
#include "support/HeadlessGame.h"

namespace gh {

namespace {
constexpr float kPlayerHalfWidth = 1.f;
constexpr float kPlayerHalfLength = 2.3f;
constexpr float kBackOutKmh = 9.f;     // a player backs out of a crash at a walking pace...
constexpr float kBackOutAngle = 40.f;  // ...turning to point this many degrees at the way out
constexpr float kPullOutAngle = 30.f;  // pulling out round something it steers this far at least
constexpr float kMaxPassSlope = 1.2f;  // metres across per metre along it steers round at most
constexpr float kPassSteerKmh = 20.f;  // pulling out slower than this it steers round corners
constexpr float kPassMargin = 0.4f;    // metres kept clear of a car's body going round it
}  // namespace

DriveRig::DriveRig(std::string_view scene, std::uint64_t seed)
    : engine_(std::make_unique<test::HeadlessGameEngine>(EngineOptions{.seed = seed})),
      design_(RoadDesign::ForCareerScene(scene)) {
  Log::SetEcho(false);
  PlayerWallet::ResetToProcessStart();
  RegisterContent(*engine_);
  engine_->LoadScene(std::string(scene));
  for (int i = 0; i < 45; ++i) Step({});  // the car is picked up
}

DriveRig::~DriveRig() {
  engine_.reset();
  PlayerWallet::ResetToProcessStart();
}

Scene& DriveRig::Active() {
  return *engine_->ActiveScene();
}

VehicleController* DriveRig::Car() {
  return engine_->Require<VehicleRegistry>().PlayerVehicle();
}

Object* DriveRig::CarObject() {
  VehicleController* car = Car();
  return car ? &car->GetObject() : nullptr;
}

TrafficSystem* DriveRig::Traffic() {
  return Active().FindSystem<TrafficSystem>();
}

TrafficFlow* DriveRig::Flow() {
  TrafficSystem* traffic = Traffic();
  return traffic ? const_cast<TrafficFlow*>(traffic->Flow()) : nullptr;
}

ScoreCounter* DriveRig::Counter() {
  return Active().FindObjectOfType<ScoreCounter>();
}

GameManager* DriveRig::Manager() {
  return Active().FindObjectOfType<GameManager>();
}

void DriveRig::Step(const VehicleInputs& inputs) {
  engine_->Require<VehicleRegistry>().SetScriptedInputs(inputs);
  engine_->Frame(kFrame);
  time_ += kFrame;
}

RoadPlace DriveRig::Place() {
  const Object* car = CarObject();
  const DrivableRoad* road = Active().FindSystem<DrivableRoad>();
  if (!car || !road) return {};
  const Rigidbody* body = car->GetComponent<Rigidbody>();
  return road->Locate(car->GetTransform().Position(), car->GetTransform().Forward(),
                      body ? body->Velocity() : glm::vec3(0.f));
}

float DriveRig::SpeedKmh() {
  const VehicleController* car = Car();
  return car ? car->SpeedKmh() : 0.f;
}

glm::vec3 DriveRig::Position() {
  const Object* car = CarObject();
  return car ? car->GetTransform().Position() : glm::vec3(0.f);
}

std::vector<int> DriveRig::Lanes(int direction) const {
  std::vector<int> lanes;
  for (int i = 0; i < static_cast<int>(design_.lanes.size()); ++i)
    if (design_.lanes[static_cast<std::size_t>(i)].direction == direction) lanes.push_back(i);
  std::sort(lanes.begin(), lanes.end(), [this](int a, int b) {
    return std::abs(design_.lanes[static_cast<std::size_t>(a)].offset) <
           std::abs(design_.lanes[static_cast<std::size_t>(b)].offset);
  });
  return lanes;
}

// --- scripts

VehicleInputs DriveRig::SteerTo(const glm::vec3& target, float kmh) {
  VehicleInputs in;
  const Object* car = CarObject();
  if (!car) return in;
  const glm::vec3 position = car->GetTransform().Position();
  glm::vec3 to = target - position;
  to.y = 0.f;
  const glm::vec3 f = car->GetTransform().Forward();
  const float angle = std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z);
  in.steer = std::clamp(-angle / 0.35f, -1.f, 1.f);
  const float speed = SpeedKmh();
  in.throttle = std::clamp((kmh - speed) / 8.f, 0.f, 1.f);
  in.brake = std::clamp((speed - kmh) / 10.f - 0.2f, 0.f, 1.f);
  return in;
}

VehicleInputs DriveRig::Follow(float lateral, float kmh, int direction, float nearest, bool yield) {
  const Object* car = CarObject();
  if (!car) return {};
  const RoadProjection p = design_.path->Project(car->GetTransform().Position(), hint_);
  const float ahead = std::max(nearest, SpeedKmh() / 3.6f * 0.9f);
  if (yield) kmh = std::min(kmh, SafeSpeedKmh(p, lateral, direction));
  return SteerTo(design_.path->PointAt(p.s + static_cast<float>(direction) * ahead, lateral), kmh);
}

float DriveRig::SafeSpeedKmh(const RoadProjection& me, float lateral, int direction, float over) {
  // As fast as still stops short of the nearest car ahead on the way to `lateral`.
  const TrafficSystem* traffic = Traffic();
  if (!traffic) return 1e9f;
  const TrafficFlow& flow = *traffic->Flow();
  // The car's heading across the road: steering over at a steep angle it gets across sooner.
  float slope = 0.f;
  if (const Object* car = CarObject(); car && over > 0.f) {
    const RoadFrame f = design_.path->At(me.s);
    const glm::vec3 nose = car->GetTransform().Forward();
    const float along = glm::dot(nose, f.forward) * static_cast<float>(direction);
    if (along > 0.3f) slope = glm::dot(nose, f.right) / along;
  }
  float limit = 1e9f;
  blockerAlong_ = blockerSpeed_ = 0.f;
  for (const TrafficCar& c : flow.Cars()) {
    if (c.mode == TrafficCarMode::Parked) continue;
    const float d = design_.path->Delta(me.s, c.s) * static_cast<float>(direction);
    // A knocked car takes the room it lies across (back on its lane, its body's again).
    const bool lying = c.mode == TrafficCarMode::Detached;
    const float halfLength =
        lying && c.halfAlong > 0.f ? c.halfAlong : flow.Body(c.body).length * 0.5f;
    const float half = (lying && c.halfAcross > 0.f ? c.halfAcross : flow.Body(c.body).halfWidth) +
                       kPlayerHalfWidth + 0.2f;
    // Where the car is across the road by the time its nose gets there: half way over at
    // best, or as far as its heading takes it, never past the line it steers for.
    float there = me.lateral;
    if (over > 0.f) {
      const float halfWay = (lateral - me.lateral) * std::clamp(0.5f * d / over, 0.f, 0.5f);
      // (Going by at an angle, its side passes the near corner when its centre is level
      // with it, the side's lateral offset then its half width over the heading's cosine.)
      const float reach = std::max(d - halfLength, 0.f);
      float headed = slope * reach;
      headed = lateral > me.lateral ? std::clamp(headed, 0.f, lateral - me.lateral)
                                    : std::clamp(headed, lateral - me.lateral, 0.f);
      there += std::abs(headed) > std::abs(halfWay) ? headed : halfWay;
    }
    const float sideways = kPlayerHalfWidth * (std::sqrt(1.f + slope * slope) - 1.f);
    const bool inTheWay = std::abs(c.lateral - lateral) < half ||
                          std::abs(c.lateral - there) < half + (over > 0.f ? sideways : 0.f);
    if (d < 0.f || d > 80.f || !inTheWay) continue;
    const float gap = d - 2.5f - halfLength - 4.f;
    const float along = std::max(flow.VelocityAlong(c) * static_cast<float>(direction), 0.f);
    const float speed = (along + std::sqrt(std::max(0.f, 2.f * 5.f * gap))) * 3.6f;
    if (speed < limit) {
      limit = speed;
      blockerAlong_ = along;
      blockerSpeed_ = std::abs(flow.VelocityAlong(c));
    }
  }
  return limit;
}

VehicleInputs DriveRig::Weave(float kmh, float clearance) {
  const Object* car = CarObject();
  TrafficSystem* traffic = Traffic();
  const std::vector<int> own = Lanes(1);
  if (!car || !traffic || own.empty()) return Follow(1.75f, kmh);
  if (std::optional<VehicleInputs> unstick = Unstick()) return *unstick;
  const RoadProjection me = design_.path->Project(car->GetTransform().Position(), hint_);
  if (!weaveStarted_) {
    weaveLateral_ = me.lateral;
    weaveStarted_ = true;
  }
  const TrafficFlow& flow = *traffic->Flow();
  const float innermost = design_.lanes[static_cast<std::size_t>(own.front())].offset;
  const float outermost = design_.lanes[static_cast<std::size_t>(own.back())].offset;
  // From a little over the centre line to the shoulder.
  const float lowest = innermost - design_.laneWidth;
  const float highest = std::max(design_.DrivableEdge() - kPlayerHalfWidth + 0.1f, outermost);
  // Is the line `line` free of every car from `from` to `to` metres ahead?
  auto clearOf = [&](float line, float from, float to, float margin) {
    for (const TrafficCar& c : flow.Cars()) {
      if (c.mode == TrafficCarMode::Parked) continue;
      const float d = design_.path->Delta(me.s, c.s);
      if (d < from || d > to) continue;
      if (std::abs(c.lateral - line) < flow.Body(c.body).halfWidth + kPlayerHalfWidth + margin)
        return false;
    }
    return true;
  };
  // The nearest car ahead in the way of the line being driven.
  const TrafficCar* block = nullptr;
  float blockAhead = 1e9f;
  for (const TrafficCar& c : flow.Cars()) {
    if (c.mode == TrafficCarMode::Parked) continue;
    const float d = design_.path->Delta(me.s, c.s);
    const float half = flow.Body(c.body).halfWidth;
    if (d < -1.f || d > 70.f || d >= blockAhead) continue;
    if (std::abs(c.lateral - weaveLateral_) >= half + kPlayerHalfWidth + clearance - 0.05f)
      continue;
    block = &c;
    blockAhead = d;
  }
  float target = weaveLateral_;
  float speed = kmh;
  if (block) {
    // Pass it as close as the clearance allows, on whichever side is free.
    const float offset = flow.Body(block->body).halfWidth + kPlayerHalfWidth + clearance;
    float best = 1e9f;
    for (const float line : {block->lateral - offset, block->lateral + offset}) {
      if (line < lowest || line > highest) continue;
      if (!clearOf(line, blockAhead - 12.f, blockAhead + 30.f, 0.25f)) continue;
      if (std::abs(line - weaveLateral_) < std::abs(best - weaveLateral_)) best = line;
    }
    // No room for a close pass: an ordinary overtake in a free lane, else wait behind it.
    if (best > 1e8f)
      for (int l : own) {
        const float o = design_.lanes[static_cast<std::size_t>(l)].offset;
        if (std::abs(o - block->lateral) < 1.f) continue;
        if (!clearOf(o, blockAhead - 15.f, blockAhead + 30.f, 0.3f)) continue;
        if (std::abs(o - weaveLateral_) < std::abs(best - weaveLateral_)) best = o;
      }
    if (best < 1e8f) {
      target = best;
    } else {
      speed = std::min(kmh, std::max(flow.VelocityAlong(*block) * 3.6f - 10.f, 0.f));
    }
  } else {
    // Nothing in the way: over to the middle of the nearest lane that is free.
    float best = 1e9f;
    for (int l : own) {
      const float o = design_.lanes[static_cast<std::size_t>(l)].offset;
      if (!clearOf(o, -8.f, 50.f, 0.3f)) continue;
      if (std::abs(o - weaveLateral_) < std::abs(best - weaveLateral_)) best = o;
    }
    if (best < 1e8f) target = best;
  }
  const float rate = 4.f * static_cast<float>(kFrame);
  weaveLateral_ += std::clamp(target - weaveLateral_, -rate, rate);
  return Follow(weaveLateral_, speed);
}

std::optional<VehicleInputs> DriveRig::Unstick() {
  // Held up against something for two seconds: back out and get going the way a player would.
  const float dt = static_cast<float>(kFrame);
  if (unstick_ > 0.f) {
    unstick_ -= dt;
    return DriveOff(70.f);
  }
  held_ = SpeedKmh() < 5.f ? held_ + dt : 0.f;
  if (held_ < 2.f) return std::nullopt;
  held_ = 0.f;
  unstick_ = 4.f;
  weaveStarted_ = false;
  return DriveOff(70.f);
}

VehicleInputs DriveRig::Oncoming(float kmh) {
  const std::vector<int> other = Lanes(-1);
  const Object* car = CarObject();
  TrafficSystem* traffic = Traffic();
  if (other.empty() || !car || !traffic) return Follow(-1.75f, kmh);
  if (std::optional<VehicleInputs> unstick = Unstick()) return *unstick;
  if (oncomingLane_ < 0) oncomingLane_ = other.front();
  const RoadProjection me = design_.path->Project(car->GetTransform().Position(), hint_);
  const TrafficFlow& flow = *traffic->Flow();
  const float speed = SpeedKmh() / 3.6f;
  // Seconds until the car meets the nearest car ahead in a lane (oncoming ones close fast;
  // a standing one is met at the car's own pace).
  auto meet = [&](int lane) {
    const float line = design_.lanes[static_cast<std::size_t>(lane)].offset;
    float soonest = 1e9f;
    for (const TrafficCar& c : flow.Cars()) {
      if (c.mode == TrafficCarMode::Parked) continue;
      const TrafficBody& body = flow.Body(c.body);
      if (std::abs(c.lateral - line) > body.halfWidth + kPlayerHalfWidth + 0.3f) continue;
      const float gap = design_.path->Delta(me.s, c.s) - 2.5f - body.length * 0.5f;
      if (gap < -1.f) continue;  // already alongside or behind
      const float closing = std::max(speed - flow.VelocityAlong(c), 1.f);
      soonest = std::min(soonest, std::max(gap, 0.f) / closing);
    }
    return soonest;
  };
  // A lane once taken is kept a moment: flipping every frame leaves the car on the line.
  oncomingHold_ = std::max(oncomingHold_ - static_cast<float>(kFrame), 0.f);
  const int was = oncomingLane_;
  if (oncomingHold_ <= 0.f && meet(oncomingLane_) < 1.2f) {
    // Something coming or standing in the lane: over to the neighbouring lane with the most
    // time (the own inner lane too on a road of one lane each way).
    std::vector<int> choices = other;
    choices.push_back(Lanes(1).front());
    const float here = design_.lanes[static_cast<std::size_t>(oncomingLane_)].offset;
    for (int l : choices) {
      const float step = std::abs(design_.lanes[static_cast<std::size_t>(l)].offset - here);
      if (l != oncomingLane_ && step < 4.f && meet(l) > meet(oncomingLane_) + 1.f)
        oncomingLane_ = l;
    }
  }
  // Back to the wrong side once the dodge is done.
  if (oncomingHold_ <= 0.f &&
      design_.lanes[static_cast<std::size_t>(oncomingLane_)].direction > 0 &&
      meet(other.front()) > 1.5f)
    oncomingLane_ = other.front();
  if (oncomingLane_ != was) oncomingHold_ = 0.8f;
  // Nowhere to go: brake for what is in the lane.
  const float want = meet(oncomingLane_) < 0.5f ? 0.f : kmh;
  return Follow(design_.lanes[static_cast<std::size_t>(oncomingLane_)].offset, want, 1, 15.f,
                false);
}

VehicleInputs DriveRig::Spin() {
  return {.throttle = 1.f, .steer = 1.f, .handbrake = 1.f};
}

float DriveRig::RoomShort(const RoadProjection& me, float line) {
  const TrafficSystem* traffic = Traffic();
  const Object* car = CarObject();
  if (!traffic || !car) return 0.f;
  const TrafficFlow& flow = *traffic->Flow();
  const float toward = line >= me.lateral ? 1.f : -1.f;
  // Pulling out it can steer the nose this far at the line (at least as far as it points).
  const RoadFrame f = design_.path->At(me.s);
  const glm::vec3 nose = car->GetTransform().Forward();
  const float yaw = toward * std::atan2(glm::dot(nose, f.right), glm::dot(nose, f.forward));
  const float heading = std::clamp(yaw, glm::radians(kPullOutAngle), glm::radians(45.f));
  const float slope = std::tan(heading);
  const VehicleController* vehicle = Car();
  const float mine = vehicle ? vehicle->ForwardSpeed() * glm::dot(nose, f.forward) : 0.f;
  float shortBy = 0.f;
  passAhead_ = -1.f;
  float nearest = 1e9f;
  for (const TrafficCar& c : flow.Cars()) {
    if (c.mode == TrafficCarMode::Parked) continue;
    // Only what stands there: a car driving by or away leaves the way.
    const float along = flow.VelocityAlong(c);
    // (A wreck the car pushes along moves no faster than the car does.)
    const float pushed = c.mode == TrafficCarMode::Detached ? std::max(mine, 0.f) + 0.5f : 0.f;
    if (along > 1.5f + pushed || (c.mode != TrafficCarMode::Detached && along < -1.5f)) continue;
    const bool lying = c.mode == TrafficCarMode::Detached;
    const float halfAlong =
        lying && c.halfAlong > 0.f ? c.halfAlong : flow.Body(c.body).length * 0.5f;
    const float halfAcross =
        lying && c.halfAcross > 0.f ? c.halfAcross : flow.Body(c.body).halfWidth;
    const float d = design_.path->Delta(me.s, c.s);
    if (d + halfAlong < -kPlayerHalfLength || d - halfAlong > 30.f) continue;  // behind or far
    // In the way of the car on its way over to the line, its body and a margin round it.
    const float reach = halfAcross + kPlayerHalfWidth + kPassMargin;
    // Its side goes by the near corner as its centre comes level with it (see SafeSpeedKmh).
    const float side = halfAcross + kPlayerHalfWidth / std::cos(heading) + kPassMargin;
    const float from = std::min(me.lateral, line) - reach, to = std::max(me.lateral, line) + reach;
    if (c.lateral < from || c.lateral > to) continue;
    const float pass = c.lateral + toward * side;  // where the car's centre must be going by
    const float across = std::max(toward * (pass - me.lateral), 0.f);
    const float room = d - halfAlong;
    shortBy = std::max(shortBy, across / slope - room);
    if (across > 0.f && room > 0.f && room < nearest) {
      nearest = room;
      passAhead_ = room;
      passLateral_ = pass;
    }
  }
  return shortBy;
}

bool DriveRig::OnOncomingSide(float lateral) const {
  for (int l : Lanes(-1))
    if (std::abs(design_.lanes[static_cast<std::size_t>(l)].offset - lateral) < 0.1f) return true;
  return false;
}

float DriveRig::FreeLine() {
  // The nearest lane of the +s way with nothing in it just ahead (then the oncoming lanes).
  const Object* car = CarObject();
  const TrafficSystem* traffic = Traffic();
  std::vector<int> lanes = Lanes(1);
  for (int l : Lanes(-1)) lanes.push_back(l);
  if (!car || !traffic) return design_.lanes[static_cast<std::size_t>(lanes.front())].offset;
  const RoadProjection me = design_.path->Project(car->GetTransform().Position(), hint_);
  const TrafficFlow& flow = *traffic->Flow();
  float best = 1e9f;
  for (int l : lanes) {
    const float line = design_.lanes[static_cast<std::size_t>(l)].offset;
    bool free = true;
    for (const TrafficCar& c : flow.Cars()) {
      if (c.mode == TrafficCarMode::Parked) continue;
      const float d = design_.path->Delta(me.s, c.s);
      // A car ahead pulling away leaves the lane to follow it in.
      const bool leaving = d > 8.f && flow.VelocityAlong(c) > std::max(SpeedKmh() / 3.6f, 2.f);
      // (A knocked car takes the room it lies across.)
      const bool lying = c.mode == TrafficCarMode::Detached && c.halfAcross > 0.f;
      const float half = lying ? c.halfAcross : flow.Body(c.body).halfWidth;
      if (d > -6.f && d < 30.f && !leaving &&
          std::abs(c.lateral - line) < half + kPlayerHalfWidth + 0.3f)
        free = false;
    }
    const bool sameWay = design_.lanes[static_cast<std::size_t>(l)].direction > 0;
    const float cost = std::abs(line - me.lateral) + (sameWay ? 0.f : 6.f);
    if (free && cost < best) {
      best = cost;
      freeLine_ = line;
    }
  }
  if (best > 1e8f) freeLine_ = design_.lanes[static_cast<std::size_t>(Lanes(1).front())].offset;
  return freeLine_;
}

VehicleInputs DriveRig::DriveOff(float kmh) {
  const float speed = SpeedKmh();
  const float dt = static_cast<float>(kFrame);
  const float backing = Car() ? -Car()->ForwardSpeed() * 3.6f : 0.f;  // km/h backwards
  if (reversing_ > 0.f) {
    // Backing out at a walking pace, the wheel turned the other way so the nose swings
    // toward the free line, until there is room to pull out round what is ahead (or
    // something behind stops it).
    reversing_ -= dt;
    reversed_ += std::max(backing, 0.f) / 3.6f * dt;
    backStalled_ = backing < 1.f ? backStalled_ + dt : 0.f;
    const VehicleInputs ahead = Follow(freeLine_, 0.f, 1, 8.f);
    // The way ahead opened (what stood there drove off; not merely out of the line it
    // steers for while its nose is still against it).
    const Object* me = CarObject();
    if (!me) return {};
    const RoadProjection p = design_.path->Project(me->GetTransform().Position(), hint_);
    const bool open = reversed_ > 2.f && RoomShort(p, freeLine_) <= 0.f;
    if (reversing_ <= 0.f || reversed_ >= backOut_ || backStalled_ > 0.6f || open) {
      reversing_ = 0.f;
      committed_ = 3.f;
    } else {
      // Backwards the wheel turns the nose the other way: it swings toward the free line
      // until the car points about 30 degrees at it, then holds there, so the tail does
      // not swing out across the lanes behind it.
      const float turn = ahead.steer > 0.f ? 1.f : -1.f;
      const RoadFrame f = design_.path->At(p.s);
      const glm::vec3 nose = me->GetTransform().Forward();
      const float toward = freeLine_ >= p.lateral ? 1.f : -1.f;
      const float angle =
          toward * glm::degrees(std::atan2(glm::dot(nose, f.right), glm::dot(nose, f.forward)));
      const float steer = -turn * std::clamp((kBackOutAngle - angle) / 10.f, -1.f, 1.f);
      if (backing > kBackOutKmh + 2.f) return {.throttle = 0.4f, .steer = steer};
      return {.brake = std::clamp((kBackOutKmh - backing) / 4.f, 0.3f, 1.f), .steer = steer};
    }
  }
  if (backing > 2.f) {
    // Still rolling back: steered as backwards until it stops, not swung the wrong way.
    const VehicleInputs ahead = Follow(freeLine_, 0.f, 1, 8.f);
    return {.throttle = 1.f, .steer = -ahead.steer};
  }
  committed_ = std::max(committed_ - dt, 0.f);
  sinceReversed_ += dt;
  if (speed < 30.f && committed_ <= 0.f) {
    FreeLine();
  } else if (speed < 30.f && OnOncomingSide(freeLine_)) {
    // Heading round through the oncoming lanes, it still takes its own side once that opens.
    const float was = freeLine_;
    if (OnOncomingSide(FreeLine())) freeLine_ = was;
  }
  // Standing, or only creeping on at a walking pace with the way ahead shut: a player backs
  // out rather than nudge on into what is in the way.
  const Object* car = CarObject();
  const float aim = speed < 15.f ? 5.f : speed < 30.f ? 8.f : 15.f;  // sharp at a crawl
  // Slow for what is in the way, but not for a car it is already steering clear of.
  // (Turned more than square to the road, it is coming round: what lies ahead along the
  // road is not in front of its nose.)
  const bool turnedRound =
      car && glm::dot(car->GetTransform().Forward(), design_.path->At(Place().s).forward) < 0.2f;
  const float safe =
      car && !turnedRound
          ? SafeSpeedKmh(design_.path->Project(car->GetTransform().Position(), hint_), freeLine_, 1,
                         aim)
          : kmh;
  // (Behind a car pulling away the way is opening: a player follows it rather than back out.)
  // (A wreck it pushes ahead is no way opening: with no room to steer round it, it is shut.)
  const bool boxedIn =
      car && !turnedRound && speed < 8.f &&
      RoomShort(design_.path->Project(car->GetTransform().Position(), hint_), freeLine_) > 0.5f;
  const bool shut = speed < 8.f && safe < 4.f && (blockerAlong_ < 0.5f || boxedIn);
  // Shut by a car driving by (across its way, or coming the other way): a player waits for
  // it to go by rather than back out.
  const bool drivingBy = shut && blockerSpeed_ > 1.f;
  stuck_ = (speed < 3.f || shut) && !drivingBy ? stuck_ + dt : 0.f;
  if (stuck_ > 1.f) {
    stuck_ = 0.f;
    // Shut in again soon after backing out: a player backs out farther the second time.
    const bool again = sinceReversed_ < 4.f;
    reversing_ = again ? 4.f : 3.f;
    backOut_ = again ? 9.f : 6.f;
    reversed_ = backStalled_ = 0.f;
    sinceReversed_ = 0.f;
    FreeLine();
  }
  VehicleInputs in = Follow(freeLine_, std::min(kmh, safe), 1, aim, false);
  // Going round what stands in the way, the nose is kept pointed clear of its corner: the
  // free line's aim point alone can cut in across it.
  if (car && !turnedRound && speed < kPassSteerKmh) {
    const RoadProjection p = design_.path->Project(car->GetTransform().Position(), hint_);
    RoomShort(p, freeLine_);
    if (passAhead_ > 0.5f) {
      const float toward = freeLine_ >= p.lateral ? 1.f : -1.f;
      const float passSlope = toward * (passLateral_ - p.lateral) / passAhead_;
      const float lineSlope = toward * (freeLine_ - p.lateral) / aim;
      // (One it cannot get round at a steer a car makes is left to backing out.)
      if (passSlope > lineSlope && passSlope < kMaxPassSlope && passAhead_ < 15.f)
        in.steer = SteerTo(design_.path->PointAt(p.s + passAhead_, passLateral_), kmh).steer;
    }
  }
  if (speed < 5.f) {
    in.brake = 0.f;  // held at a standstill the brake would put it in reverse
    // Moving off, unless the way is shut: then it waits to back out rather than nudge on
    // into what is in the way (a knocked car shoved again does not settle).
    in.throttle = shut ? 0.f : 1.f;
  }
  return in;
}

// --- placing

void DriveRig::PutCar(float s, float lateral, float yawDegrees, float kmh) {
  Object* car = CarObject();
  if (!car) return;
  const RoadFrame f = design_.path->At(s);
  const float yaw = glm::radians(yawDegrees);
  const glm::vec3 forward = glm::normalize(f.forward * std::cos(yaw) + f.right * std::sin(yaw));
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), forward));
  const glm::vec3 up = glm::cross(forward, right);
  const glm::vec3 position = design_.path->PointAt(s, lateral) + glm::vec3(0.f, 0.4f, 0.f);
  car->GetTransform().SetPosition(position);
  car->GetTransform().SetRotation(glm::quat_cast(glm::mat3(right, up, forward)));
  if (Rigidbody* body = car->GetComponent<Rigidbody>()) {
    body->SetVelocity(forward * (kmh / 3.6f));
    body->SetAngularVelocity(glm::vec3(0.f));
  }
  hint_ = static_cast<std::size_t>(-1);
  weaveStarted_ = false;
  oncomingLane_ = -1;
  oncomingHold_ = 0.f;
  if (TrafficSystem* traffic = Traffic()) traffic->ClearAround(position, 40.f);
}

void DriveRig::ClearObstacles() {
  for (BoxListCollider* c : Active().FindObjectsOfType<BoxListCollider>())
    if (c->GetObject().Name() == "Obstacles") c->GetObject().SetActive(false);
}

int DriveRig::PutTraffic(int lane, float s, float kmh, std::optional<float> wantKmh) {
  TrafficFlow* flow = Flow();
  if (!flow) return -1;
  const glm::vec3 me = Position();
  const float offset = design_.lanes[static_cast<std::size_t>(lane)].offset;
  Traffic()->ClearAround(design_.path->PointAt(s, offset), 8.f);  // room for it
  // A car from far away (behind the player) is taken for the case.
  for (std::size_t slot = 0; slot < flow->Cars().size(); ++slot) {
    const TrafficCar& c = flow->Car(slot);
    if (c.mode != TrafficCarMode::Lane) continue;
    if (glm::distance(design_.path->PointAt(c.s, c.lateral), me) < 250.f) continue;
    if (!flow->PlaceCar(slot, lane, s, kmh)) return -1;
    if (wantKmh) flow->SetDesiredSpeed(slot, *wantKmh);
    return static_cast<int>(slot);
  }
  return -1;
}

}  // namespace gh
