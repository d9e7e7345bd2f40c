#include "platform/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/traffic/TrafficPedestrian.h"
#include "platform/traffic/TrafficVehicle.h"

namespace gh {

using traffic::Facing;
using traffic::Flat;

namespace {
constexpr float kOffRoadDistance = 25.f;  // beyond the outer lane: the player is off the road
constexpr float kWidestView = 2.2f;       // the widest screen's width over its height
constexpr float kViewMargin = 10.f;       // degrees beyond the screen's edge still counted as seen
constexpr float kApartMargin = 5.f;       // metres to spare on the quick test of a gap
constexpr float kHeadingMargin = 30.f;    // metres beyond the near-miss rearm distance
constexpr float kSteerSpeed = 4.f;        // m/s below which a car's heading turns as at this pace
constexpr float kSideTurnRate = 30.f;     // degrees per second a car on its lane turns at most
constexpr float kFarCarDistance = 150.f;  // metres along the road from the player
constexpr std::uint32_t kFarCarStride = 2;     // steps between the poses of a car beyond
constexpr float kWalkerNearDistance = 50.f;    // metres along the road from the player
constexpr std::uint32_t kFarWalkerStride = 4;  // steps between the poses of a walker beyond
constexpr float kWalkerTurnDistance = 0.5f;    // metres a walker goes between turns

}  // namespace

// --- the per-object components

void TrafficVehicle::OnCollisionEnter(const Collision& collision) {
  if (system_) system_->Knocked(*this, collision);
}

void TrafficVehicle::OnCollisionStay(const Collision& collision) {
  if (system_ && !struck_) system_->Knocked(*this, collision);
}

void TrafficPedestrian::OnTriggerEnter(Collider& other) {
  if (system_) system_->Tripped(*this, other);
}

// --- building

TrafficSystem::TrafficSystem(Scene& scene) : SceneSystem(scene) {}

// The components keep a raw pointer back to this system. Clearing it turns their callbacks into
// no-ops from here on.
TrafficSystem::~TrafficSystem() {
  // The components outlive nothing of ours, but may still be called while the scene goes.
  for (Car& car : cars_)
    if (TrafficVehicle* v = car.vehicle.Get()) v->system_ = nullptr;
  for (Walker& w : walkers_)
    if (TrafficPedestrian* p = w.pedestrian.Get()) p->system_ = nullptr;
}

Object& TrafficSystem::Build(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
                             std::vector<TrafficBodyModel> bodies, TrafficSettings settings,
                             std::vector<PedestrianModel> walkers, Object* root) {
  Scene& scene = GetScene();
  if (Object* old = root_.Get(); old && old != root) scene.Destroy(*old);
  cars_.clear();
  walkers_.clear();
  populated_ = removed_ = false;

  settings.maxCars = std::max(settings.maxCars, 0);
  settings.minCars = std::clamp(settings.minCars, 0, settings.maxCars);
  settings.density = std::isfinite(settings.density) ? std::clamp(settings.density, 0.f, 1.f) : 0.f;
  settings.flow.poolSize = settings.maxCars;
  settings_ = settings;
  rng_.seed(settings.seed);
  std::erase_if(bodies, [](const TrafficBodyModel& b) { return !(b.size.z > 0.f); });
  if (bodies.empty()) bodies.push_back(TrafficBodyModel{});
  bodies_ = std::move(bodies);
  walkerModels_ = std::move(walkers);
  road_ = road ? std::move(road) : std::make_shared<RoadPath>(std::vector<glm::vec3>{}, false);

  flow_ = std::make_unique<TrafficFlow>(road_, std::move(lanes), settings_.flow);
  std::vector<TrafficBody> sizes;
  for (const TrafficBodyModel& b : bodies_) sizes.push_back({b.size.z, b.size.x * 0.5f, b.weight});
  flow_->SetBodies(sizes, settings_.paintCount);
  ApplyDensity();

  Scene::ConstructionScope scope(scene);
  Object& parent = root ? *root : scene.CreateObject(std::string(kRootName));
  root_.Reset(&parent);
  cars_.resize(flow_->Cars().size());
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const TrafficCar& state = flow_->Car(slot);
    const TrafficBodyModel& model = bodies_[static_cast<std::size_t>(state.body)];
    Object& car = scene.CreateObject("TrafficCar_" + model.name, &parent);
    car.SetLayer(settings_.carLayer);
    RigidbodySettings rb;
    rb.mass = std::max(model.mass, 1.f);
    rb.isKinematic = true;
    rb.angularDrag = 0.3f;
    // Low, as a car's is: a shove turns it about rather than tipping it over.
    rb.centerOfMass =
        glm::vec3(0.f, settings_.rideHeight + model.size.y * settings_.centreOfMassHeight, 0.f);
    Rigidbody& body = car.AddComponent<Rigidbody>(rb);
    Object& box = scene.CreateObject(std::string(kColliderName), &car);
    box.SetLayer(settings_.carLayer);
    BoxCollider& collider = box.AddComponent<BoxCollider>(model.size);
    collider.SetCenter({0.f, settings_.rideHeight + model.size.y * 0.5f, 0.f});
    collider.SetMaterial({.friction = settings_.struckFriction, .bounciness = 0.05f});
    TrafficVehicle& vehicle = car.AddComponent<TrafficVehicle>(*this, slot);
    if (model.build) model.build(car, state.paint);
    car.SetActive(false);
    cars_[slot] = Car{&car, &body, &vehicle};
  }

  const int walkerCount = walkerModels_.empty() || settings_.pavements.empty()
                              ? 0
                              : std::max(settings_.pedestrianCount, 0);
  walkers_.resize(static_cast<std::size_t>(walkerCount));
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    const PedestrianModel& model = walkerModels_[i % walkerModels_.size()];
    Object& person = scene.CreateObject("Pedestrian", &parent);
    person.SetLayer(settings_.pedestrianLayer);
    CapsuleCollider& capsule =
        person.AddComponent<CapsuleCollider>(0.3f, std::max(model.height, 0.7f));
    capsule.SetCenter({0.f, model.height * 0.5f, 0.f});
    capsule.SetTrigger(true);
    capsule.SetIgnoresKinematicBodies(true);  // only a car thrown at it knocks it down
    TrafficPedestrian& pedestrian = person.AddComponent<TrafficPedestrian>(*this, i);
    if (model.build)
      model.build(person,
                  static_cast<int>(rng_() % static_cast<std::uint64_t>(std::max(model.looks, 1))));
    person.SetActive(false);
    Walker& w = walkers_[i];
    w.object.Reset(&person);
    w.pedestrian.Reset(&pedestrian);
    w.pavement = static_cast<int>(i % settings_.pavements.size());
    w.direction = (rng_() & 1) ? 1.f : -1.f;
    w.speed = std::uniform_real_distribution<float>(1.0f, 1.7f)(rng_);
  }
  Log::Info("TrafficSystem: ", cars_.size(), " cars of ", bodies_.size(), " bodies on ",
            flow_->LaneCount(), " lanes of a ", static_cast<int>(road_->Length()), " m road, ",
            walkers_.size(), " walkers");
  return parent;
}

Object* TrafficSystem::Root() const {
  return root_.Get();
}

// --- density and focus

void TrafficSystem::SetDensity(float density) {
  // A non-finite value is ignored and the earlier density stays. A density set before Build is
  // replaced by the one in Build's settings.
  if (!std::isfinite(density)) return;
  settings_.density = std::clamp(density, 0.f, 1.f);
  ApplyDensity();
}

void TrafficSystem::SetKeepMinimum(bool keep) {
  settings_.keepMinimum = keep;
  ApplyDensity();
}

int TrafficSystem::WantedCars() const {
  if (settings_.density <= 0.f && !settings_.keepMinimum) return 0;
  const float span = static_cast<float>(settings_.maxCars - settings_.minCars);
  return settings_.minCars + static_cast<int>(std::lround(span * settings_.density));
}

void TrafficSystem::ApplyDensity() {
  if (flow_) flow_->SetActiveCount(WantedCars());
}

// Passing null returns to the lookup by tag. The last position is forgotten so that ReadPlayer
// doesn't take the distance between two different objects for movement.
void TrafficSystem::SetFocus(Object* player) {
  focus_.Reset(player);
  focusSet_ = player != nullptr;
  haveLastFocus_ = false;
}

Object* TrafficSystem::Focus() const {
  if (Object* o = focus_.Get()) return o;
  // A focus that was set explicitly and has since gone yields no player, rather than falling back
  // to the tagged object.
  if (focusSet_) return nullptr;
  return GetScene().FindWithTag("Player");
}

// --- reading

Object* TrafficSystem::CarObject(std::size_t slot) const {
  return slot < cars_.size() ? cars_[slot].object.Get() : nullptr;
}

Object* TrafficSystem::PedestrianObject(std::size_t slot) const {
  return slot < walkers_.size() ? walkers_[slot].object.Get() : nullptr;
}

int TrafficSystem::CarsInPlay() const {
  return flow_ && !removed_ ? flow_->CarsInPlay() : 0;
}

int TrafficSystem::CarsWithin(float radius) const {
  const Object* player = Focus();
  if (!player || removed_) return 0;
  const glm::vec3 p = player->GetTransform().Position();
  int n = 0;
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const Object* o = cars_[slot].object.Get();
    if (o && o->ActiveSelf() && glm::distance(CarPosition(slot), p) <= radius) ++n;
  }
  return n;
}

int TrafficSystem::DynamicCars() const {
  int n = 0;
  for (const Car& car : cars_)
    if (const TrafficVehicle* v = car.vehicle.Get(); v && (v->armed || v->struck_)) ++n;
  return n;
}

int TrafficSystem::StoppedCarsWithin(float radius, float speed) const {
  const Object* player = Focus();
  if (!player || removed_ || !flow_) return 0;
  const glm::vec3 p = player->GetTransform().Position();
  int n = 0;
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const Object* o = cars_[slot].object.Get();
    const TrafficCar& state = flow_->Car(slot);
    if (!o || !o->ActiveSelf() || state.mode != TrafficCarMode::Lane) continue;
    if (state.speed < speed && glm::distance(CarPosition(slot), p) <= radius) ++n;
  }
  return n;
}

bool TrafficSystem::Seen(const glm::vec3& position) const {
  const Object* player = Focus();
  const glm::vec3 from = player ? player->GetTransform().Position() : glm::vec3(0.f);
  const Camera* camera = MainCamera();
  if (!camera) return player && glm::distance(position, from) < settings_.wreckClearDistance;
  if (player && glm::distance(position, from) < settings_.nearSight) return true;
  const Transform& eye = camera->GetObject().GetTransform();
  const glm::vec3 to = position - eye.Position();
  const float distance = glm::length(to);
  if (distance < settings_.nearSight) return true;
  if (distance > settings_.sightDistance) return false;
  // The widest screen's half angle across, and a margin.
  const float halfHeight = glm::radians(camera->FieldOfView() * 0.5f);
  const float halfAcross =
      std::atan(std::tan(halfHeight) * kWidestView) + glm::radians(kViewMargin);
  return glm::dot(to / distance, eye.Forward()) > std::cos(std::min(halfAcross, 3.1f));
}

const Camera* TrafficSystem::MainCamera() const {
  if (!inStep_) return Camera::Main(GetScene());
  if (!stepCameraKnown_) {
    stepCamera_.Reset(Camera::Main(GetScene()));
    stepCameraKnown_ = true;
  }
  return stepCamera_.Get();
}

void TrafficSystem::ClearAround(const glm::vec3& position, float radius) {
  if (!flow_ || removed_) return;
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const Object* o = cars_[slot].object.Get();
    if (!o || !o->ActiveSelf()) continue;
    // Across the ground: the car is dropped from above the road. Cars near enough to be
    // dynamic go too, as they are the ones in the way.
    glm::vec3 offset = CarPosition(slot) - position;
    offset.y = 0.f;
    if (glm::length(offset) > radius) continue;
    flow_->Release(slot);
    Retire(slot);
  }
  GetScene().System<NearMissSource>().Reset();
}

// --- the step

void TrafficSystem::MeasurePlayer(const Object& player) {
  measured_ = &player;
  playerHalfLength_ = 2.3f;
  playerHalfWidth_ = 1.f;
  const Rigidbody* rb = player.GetComponent<Rigidbody>();
  if (!rb) return;
  // The body's colliders seen from the car: the corners of each one's local box.
  float halfLength = 0.f, halfWidth = 0.f;
  const Transform& root = player.GetTransform();
  for (const Collider* collider : rb->Colliders()) {
    if (!collider || collider->IsTrigger()) continue;
    const Transform& t = collider->GetObject().GetTransform();
    const glm::vec3 half = collider->LocalSize() * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local = collider->Center() + glm::vec3(corner & 1 ? half.x : -half.x,
                                                             corner & 2 ? half.y : -half.y,
                                                             corner & 4 ? half.z : -half.z);
      const glm::vec3 p = root.InverseTransformPoint(t.TransformPoint(local));
      halfWidth = std::max(halfWidth, std::abs(p.x));
      halfLength = std::max(halfLength, std::abs(p.z));
    }
  }
  if (halfLength > 0.5f && halfWidth > 0.3f) {
    playerHalfLength_ = halfLength;
    playerHalfWidth_ = halfWidth;
  }
}

TrafficSystem::PlayerPose TrafficSystem::ReadPlayer(float dt) {
  PlayerPose pose;
  pose.object = Focus();
  if (!pose.object) {
    haveLastFocus_ = false;
    return pose;
  }
  if (measured_ != pose.object) MeasurePlayer(*pose.object);
  const Transform& t = pose.object->GetTransform();
  pose.position = t.Position();
  pose.forward = t.Forward();
  if (const Rigidbody* rb = pose.object->GetComponent<Rigidbody>()) {
    pose.velocity = rb->Velocity();
    pose.yawRate = rb->AngularVelocity().y;
  } else if (haveLastFocus_ && dt > 0.f) {
    pose.velocity = (pose.position - lastFocusPosition_) / dt;
  }
  lastFocusPosition_ = pose.position;
  haveLastFocus_ = true;

  const RoadProjection p = road_->Project(pose.position, focusHint_);
  if (p.distance < kOffRoadDistance && std::abs(p.height) < 10.f) {
    const RoadFrame f = road_->At(p.s);
    // How much of the road the car takes: its box as it lies across and along the road.
    const glm::vec3 pf = glm::normalize(Flat(pose.forward) + glm::vec3(0.f, 0.f, 1e-6f));
    const glm::vec3 pr(pf.z, 0.f, -pf.x);
    const float across = std::abs(glm::dot(pf, f.right)) * playerHalfLength_ +
                         std::abs(glm::dot(pr, f.right)) * playerHalfWidth_;
    const float along = std::abs(glm::dot(pf, f.forward)) * playerHalfLength_ +
                        std::abs(glm::dot(pr, f.forward)) * playerHalfWidth_;
    pose.focus = TrafficFocus{p.s,   p.lateral, glm::dot(pose.velocity, f.forward),
                              along, across,    glm::dot(pf, f.forward)};
    // In its own lanes: the body overlaps no lane of the other direction of travel.
    const float travel = glm::dot(Flat(pose.velocity), f.forward);
    const int direction = std::abs(travel) > 1.f ? (travel > 0.f ? 1 : -1)
                                                 : (glm::dot(pf, f.forward) >= 0.f ? 1 : -1);
    const float laneHalf = settings_.flow.laneWidth * 0.5f;
    for (int l = 0; l < flow_->LaneCount(); ++l) {
      const TrafficLane& lane = flow_->Lane(l);
      if (lane.direction != direction &&
          std::abs(p.lateral - lane.offset) < laneHalf + playerHalfWidth_ - 0.3f)
        pose.inOwnLane = false;
    }
  }
  return pose;
}

void TrafficSystem::FixedStep(float dt) {
  if (!flow_ || removed_) return;
  if (!root_) {
    removed_ = true;
    Log::Info("TrafficSystem: removed");
    return;
  }
  const PlayerPose player = ReadPlayer(dt);
  playerStopped_ =
      player.object && glm::length(Flat(player.velocity)) < 1.5f ? playerStopped_ + dt : 0.f;
  if (!populated_) {
    flow_->Populate(player.focus.value_or(TrafficFocus{}));
    populated_ = true;
  }
  inStep_ = true;
  stepCameraKnown_ = false;
  HandleKnocks(dt, player);
  flow_->Step(dt, player.focus);
  ReleaseQueued();
  PlaceCars(dt, player);
  StepWalkers(dt, player);
  ReportNearMisses(player);
  ++steps_;
  inStep_ = false;  // outside a step, Seen looks afresh
}

void TrafficSystem::ReleaseQueued() {
  // Stopped behind trouble for a while and nobody looking: gone, and back ahead of the run.
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const Object* object = cars_[slot].object.Get();
    const TrafficVehicle* v = cars_[slot].vehicle.Get();
    if (!object || !object->ActiveSelf() || !flow_->Queued(slot)) continue;
    if ((v && v->armed) || Seen(CarPosition(slot))) continue;
    flow_->Release(slot);
    ++queueRespawns_;
  }
}

glm::vec3 TrafficSystem::CarPosition(std::size_t slot) const {
  // A car on its lane stands where it was last placed: its object may be a step behind.
  const Car& car = cars_[slot];
  const TrafficCar& state = flow_->Car(slot);
  const TrafficVehicle* v = car.vehicle.Get();
  const bool onLane = v && !v->armed && !v->struck_ && state.mode == TrafficCarMode::Lane &&
                      car.placedGeneration == state.generation;
  return onLane ? car.lanePosition : car.object->GetTransform().Position();
}

glm::vec3 TrafficSystem::LaneVelocity(const TrafficCar& car) const {
  return road_->At(car.s).forward * flow_->VelocityAlong(car);
}

void TrafficSystem::PlaceCars(float dt, const PlayerPose& player) {
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    Car& car = cars_[slot];
    Object* object = car.object.Get();
    if (!object) continue;
    const TrafficCar& state = flow_->Car(slot);
    if (state.mode == TrafficCarMode::Parked) {
      if (object->ActiveSelf()) Retire(slot);
      continue;
    }
    if (state.mode != TrafficCarMode::Lane) continue;
    const RoadFrame frame = road_->At(state.s, car.stretch);
    const float direction = static_cast<float>(flow_->Lane(state.lane).direction);
    const bool teleport = !object->ActiveSelf() || car.placedGeneration != state.generation;
    // Heading: along the lane, turned into a lane change or a drift back onto the line by its
    // sideways pace, as a car steers: never as far as a crawling car's pace would turn it, and
    // coming round no faster than a car turns (a body swung round in one step would throw
    // off what it touches).
    const float sideways = teleport || dt <= 0.f ? 0.f : (state.lateral - car.lateral) / dt;
    const float want = std::atan2(sideways, std::max(state.speed, kSteerSpeed));
    const float turn = glm::radians(kSideTurnRate) * dt;
    car.sideYaw = teleport ? 0.f : car.sideYaw + std::clamp(want - car.sideYaw, -turn, turn);
    glm::vec3 position = frame.position + frame.right * state.lateral;
    car.lateral = state.lateral;
    car.velocity = frame.forward * direction * (state.speed - state.backing);
    const bool armed = car.vehicle && car.vehicle->armed;
    // A car far along the road from the player is put where its lane says every other step
    // only: out of everyone's reach there, a step behind at most (what the system tells of
    // it is its lane pose, always this step's). Its rotation then waits too, unless it is
    // easing off a rest pose, which moves its position as well.
    const bool skip = !teleport && !armed && player.focus &&
                      std::abs(road_->Delta(player.focus->s, state.s)) > kFarCarDistance &&
                      (steps_ + slot) % kFarCarStride != 0;
    if (skip && !Easing(car)) {
      car.lanePosition = position;
      continue;
    }
    const glm::vec3 heading =
        frame.forward * (direction * std::cos(car.sideYaw)) + frame.right * std::sin(car.sideYaw);
    glm::quat rotation = Facing(heading, glm::cross(frame.forward, frame.right));
    if (teleport) {
      car.easeFromRest = false;
      car.restOffset = glm::vec3(0.f);
      car.restTurn = glm::quat(1.f, 0.f, 0.f, 0.f);
    } else {
      EaseFromRest(car, position, rotation, dt);
    }
    car.lanePosition = position;
    if (skip) continue;
    if (teleport) {
      Reset(slot);  // a wreck that respawns comes back as a car on its lane
      car.placedGeneration = state.generation;
      object->GetTransform().SetPosition(position);
      object->GetTransform().SetRotation(rotation);
      if (!object->ActiveSelf()) object->SetActive(true);
    } else if (armed) {
      FollowLane(car, position, rotation, dt);
    } else if (Rigidbody* rb = car.body.Get()) {
      rb->MovePosition(position);
      rb->MoveRotation(rotation);
    }
  }
}

bool TrafficSystem::Easing(const Car& car) {
  return car.easeFromRest || car.restOffset != glm::vec3(0.f) || car.restTurn.w < 1.f;
}

void TrafficSystem::EaseFromRest(Car& car, glm::vec3& position, glm::quat& rotation,
                                 float dt) const {
  if (!Easing(car)) return;  // most cars, most steps
  const Rigidbody* rb = car.body.Get();
  if (car.easeFromRest && rb) {
    car.easeFromRest = false;
    car.restOffset = rb->Position() - position;
    car.restTurn = rb->Rotation() * glm::inverse(rotation);
    if (car.restTurn.w < 0.f) car.restTurn = -car.restTurn;
  }
  const float offset = glm::length(car.restOffset);
  const float angle = 2.f * std::acos(std::clamp(car.restTurn.w, -1.f, 1.f));
  if (offset <= 0.f && angle <= 0.f) return;
  position += car.restOffset;
  rotation = glm::normalize(car.restTurn * rotation);
  // Less of the offset at the next step.
  const float slide = settings_.rejoinSettleSpeed * dt;
  car.restOffset = offset > slide ? car.restOffset * (1.f - slide / offset) : glm::vec3(0.f);
  const float turn = glm::radians(settings_.rejoinTurnRate) * dt;
  car.restTurn = angle > turn
                     ? glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), car.restTurn, 1.f - turn / angle)
                     : glm::quat(1.f, 0.f, 0.f, 0.f);
}

void TrafficSystem::FollowLane(Car& car, const glm::vec3& position, const glm::quat& rotation,
                               float dt) {
  // Armed: a dynamic body steered onto its lane pose at every step, so it drives as the
  // flow says (braking for the player too) until something touches it.
  Rigidbody* rb = car.body.Get();
  if (!rb || dt <= 0.f) return;
  rb->SetVelocity((position - rb->Position()) / dt);
  glm::quat turn = rotation * glm::inverse(rb->Rotation());
  if (turn.w < 0.f) turn = -turn;
  const float angle = 2.f * std::acos(std::clamp(turn.w, -1.f, 1.f));
  const glm::vec3 axis(turn.x, turn.y, turn.z);
  const float len = glm::length(axis);
  rb->SetAngularVelocity(len > 1e-6f ? axis / len * (angle / dt) : glm::vec3(0.f));
}

// --- knocks

float TrafficSystem::GapToPlayer(std::size_t slot, const PlayerPose& player) const {
  const Object* object = cars_[slot].object.Get();
  const TrafficBodyModel& model = bodies_[static_cast<std::size_t>(flow_->Car(slot).body)];
  const Transform& t = object->GetTransform();
  const glm::vec3 d = player.position - t.Position();
  const glm::vec3 carForward = glm::normalize(Flat(t.Forward()) + glm::vec3(0.f, 0.f, 1e-6f));
  const glm::vec3 carRight(carForward.z, 0.f, -carForward.x);
  const glm::vec3 pf = glm::normalize(Flat(player.forward) + glm::vec3(0.f, 0.f, 1e-6f));
  const glm::vec3 pr(pf.z, 0.f, -pf.x);
  // The player's box seen on the car's two axes.
  const float extentAlong = std::abs(glm::dot(pf, carForward)) * playerHalfLength_ +
                            std::abs(glm::dot(pr, carForward)) * playerHalfWidth_;
  const float extentSide = std::abs(glm::dot(pf, carRight)) * playerHalfLength_ +
                           std::abs(glm::dot(pr, carRight)) * playerHalfWidth_;
  const float gapAlong = std::abs(glm::dot(d, carForward)) - model.size.z * 0.5f - extentAlong;
  const float gapSide = std::abs(glm::dot(d, carRight)) - model.size.x * 0.5f - extentSide;
  if (std::abs(d.y) > model.size.y + 2.f) return 1e9f;
  return std::max(gapAlong, gapSide);
}

bool TrafficSystem::ClearlyApart(std::size_t slot, const PlayerPose& player, float gap) const {
  // A kinematic car on its lane stands where it was last placed. However the two boxes
  // turn, the gap between them is at least the flat distance over the square root of two,
  // less each box's longest half side and the player's two half sides.
  const TrafficBodyModel& model = bodies_[static_cast<std::size_t>(flow_->Car(slot).body)];
  const glm::vec3 d = Flat(player.position - cars_[slot].lanePosition);
  const float carHalf = std::max(model.size.x, model.size.z) * 0.5f;
  const float bound = carHalf + playerHalfLength_ + playerHalfWidth_ + gap + kApartMargin;
  return glm::dot(d, d) > 2.f * bound * bound;
}

// --- walkers

void TrafficSystem::PlaceWalker(Walker& walker, float focusS, float nearDistance,
                                float farDistance) {
  // Picks a random distance on either side of the focus. Pavement and walking speed stay as Build
  // chose them; the transform is written by StepWalkers.
  const float side = (rng_() & 1) ? 1.f : -1.f;
  const float d = std::uniform_real_distribution<float>(nearDistance, farDistance)(rng_);
  walker.s = road_->Normalise(focusS + side * d);
  walker.direction = (rng_() & 1) ? 1.f : -1.f;
  walker.placed = true;
  if (TrafficPedestrian* p = walker.pedestrian.Get()) p->downSeconds_ = 0.f;
  if (Object* o = walker.object.Get()) o->SetActive(true);
}

void TrafficSystem::StepWalkers(float dt, const PlayerPose& player) {
  if (walkers_.empty()) return;
  const float window = settings_.pedestrianWindow;
  const float focusS = player.focus ? player.focus->s : 0.f;
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    Walker& walker = walkers_[i];
    Object* object = walker.object.Get();
    TrafficPedestrian* pedestrian = walker.pedestrian.Get();
    if (!object || !pedestrian) continue;
    bool fresh = false;
    if (!walker.placed) {
      PlaceWalker(walker, focusS, 10.f, window);
      fresh = true;
    } else if (pedestrian->downSeconds_ > 0.f) {
      pedestrian->downSeconds_ -= dt;
      if (pedestrian->downSeconds_ > 0.f) continue;  // lying where it fell
      PlaceWalker(walker, focusS, window * 0.5f, window);
      fresh = true;
    } else {
      walker.s = road_->Normalise(walker.s + walker.direction * walker.speed * dt);
      if (std::abs(road_->Delta(focusS, walker.s)) > window) {
        PlaceWalker(walker, focusS, window * 0.5f, window);
        fresh = true;
      }
    }
    // Far from the player a walker is put where it walked every few steps only: a few
    // centimetres behind at most, where nobody could tell.
    const bool far = std::abs(road_->Delta(focusS, walker.s)) > kWalkerNearDistance;
    if (!fresh && far && (steps_ + i) % kFarWalkerStride != 0) continue;
    const float offset = settings_.pavements[static_cast<std::size_t>(walker.pavement)];
    const RoadFrame frame = road_->At(walker.s, walker.stretch);
    Transform& t = object->GetTransform();
    t.SetPosition(frame.position + frame.right * offset +
                  glm::vec3(0.f, settings_.pavementHeight, 0.f));
    // Its heading barely turns over a stride: set again after each half metre.
    if (fresh || std::abs(road_->Delta(walker.turnedAt, walker.s)) > kWalkerTurnDistance) {
      t.SetRotation(Facing(frame.forward * walker.direction, glm::vec3(0.f, 1.f, 0.f)));
      walker.turnedAt = walker.s;
    }
  }
}

void TrafficSystem::Tripped(TrafficPedestrian& pedestrian, Collider& other) {
  if (removed_ || pedestrian.downSeconds_ > 0.f) return;
  const Rigidbody* rb = other.AttachedRigidbody();
  // Cars on their lanes are kinematic and pass without effect; only a dynamic body at 2 m/s or
  // faster knocks a walker down.
  if (!rb || rb->IsKinematic() || glm::length(rb->Velocity()) < 2.f) return;
  // Starts the countdown that StepWalkers runs, which also blocks further trips until it ends.
  pedestrian.downSeconds_ = 5.f;
  Transform& t = pedestrian.GetObject().GetTransform();
  // Multiplying on the right turns about the walker's own X axis: its front, +Z, ends up pointing
  // upward, so it lies on its back.
  t.SetRotation(t.Rotation() * glm::angleAxis(glm::radians(-90.f), glm::vec3(1.f, 0.f, 0.f)));
  t.SetPosition(t.Position() + glm::vec3(0.f, 0.25f, 0.f));
}

// --- near misses

void TrafficSystem::ReportNearMisses(const PlayerPose& player) {
  if (!player.object) return;
  NearMissSource& source = GetScene().System<NearMissSource>();
  // A car's heading counts only in a pass, within the rearm distance along the player's way
  // and a few metres across it: a car farther than this passes nobody now.
  const float headingReach = source.settings.rearmDistance + kHeadingMargin;
  std::vector<NearMissCar>& near = nearCars_;
  near.clear();
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const Car& car = cars_[slot];
    const Object* object = car.object.Get();
    if (!object || !object->ActiveSelf()) continue;
    const TrafficCar& state = flow_->Car(slot);
    const TrafficVehicle* v = car.vehicle.Get();
    const bool onLane = state.mode == TrafficCarMode::Lane;
    const glm::vec3 position = onLane ? car.lanePosition : object->GetTransform().Position();
    const glm::vec3 velocity = onLane     ? car.velocity
                               : car.body ? car.body->Velocity()
                                          : glm::vec3(0.f);
    const TrafficBodyModel& model = bodies_[static_cast<std::size_t>(state.body)];
    NearMissCar c;
    c.slot = static_cast<std::uint32_t>(slot);
    c.generation = state.generation;
    c.position = position;
    c.velocity = velocity;
    c.halfWidth = model.size.x * 0.5f;
    c.halfLength = model.size.z * 0.5f;
    const glm::vec3 d = position - player.position;
    if (glm::dot(d, d) < headingReach * headingReach) c.forward = object->GetTransform().Forward();
    c.eligible = !(v && v->struck_);
    c.inOwnLane =
        onLane && state.lane == state.targetLane && state.drift == 0.f && state.passLane < 0;
    near.push_back(c);
  }
  NearMissPlayer p;
  p.object = player.object;
  p.position = player.position;
  p.forward = player.forward;
  p.velocity = player.velocity;
  p.yawRate = player.yawRate;
  p.halfWidth = playerHalfWidth_;
  p.halfLength = playerHalfLength_;
  p.inOwnLane = player.inOwnLane;
  source.Observe(p, near);
}

}  // namespace gh
