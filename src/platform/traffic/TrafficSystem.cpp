/*
 * Each physics step runs one fixed sequence in FixedStep: read the player, settle which cars are
 * under physics, step the lane simulation, move the objects, then walkers and near misses. A slot
 * number ties together a car's scene object, its state in flow_ and its component, so the three
 * must keep the same indexing. Build has to come first, since the step does nothing without flow_.
 * Collision and trigger callbacks arrive between these stages through the components and only
 * change state that the next step picks up.
 */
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
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficPedestrian.h"
#include "platform/traffic/TrafficVehicle.h"

namespace gh {

namespace {
constexpr float kPlayerHalfLength = 2.3f;
constexpr float kPlayerHalfWidth = 1.f;
constexpr float kOffRoadDistance = 25.f;  // beyond the outer lane: the player is off the road

// Builds a rotation whose local X, Y and Z axes are the right, up and forward vectors. Forward
// (0,0,1) with up (0,1,0) gives right (1,0,0) and so the identity. `forward` must not be zero,
// because it is normalised unchecked; `up` need not be square to it, as a true up is recomputed
// from the other two.
glm::quat Facing(const glm::vec3& forward, const glm::vec3& up) {
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // With forward parallel to up the cross product vanishes and normalising it would give NaN, so a
  // fixed right axis stands in.
  if (glm::length(r) < 1e-5f) r = glm::vec3(1.f, 0.f, 0.f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}
}  // namespace

// --- the per-object components

void TrafficVehicle::OnCollisionEnter(const Collision& collision) {
  if (system_) system_->Knocked(*this, collision);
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

// Can be called again: the old pool is dropped and everything is made anew from the new arguments.
// The flow is created before the objects because each object's body and paint are read from its
// flow slot.
Object& TrafficSystem::Build(std::shared_ptr<const RoadPath> road, std::vector<TrafficLane> lanes,
                             std::vector<TrafficBodyModel> bodies, TrafficSettings settings,
                             std::vector<PedestrianModel> walkers, Object* root) {
  Scene& scene = GetScene();
  // A caller may pass the current root again, in which case it must survive as the new parent.
  if (Object* old = root_.Get(); old && old != root) scene.Destroy(*old);
  cars_.clear();
  walkers_.clear();
  populated_ = removed_ = false;

  settings.maxCars = std::max(settings.maxCars, 0);
  settings.minCars = std::clamp(settings.minCars, 0, settings.maxCars);
  // Clamping a NaN returns NaN, which would spread into the car count, so finiteness is tested
  // first.
  settings.density = std::isfinite(settings.density) ? std::clamp(settings.density, 0.f, 1.f) : 0.f;
  settings.flow.poolSize = settings.maxCars;
  settings_ = settings;
  rng_.seed(settings.seed);
  // The negated comparison also drops a NaN length, which `<= 0` would let through.
  std::erase_if(bodies, [](const TrafficBodyModel& b) { return !(b.size.z > 0.f); });
  // At least one body must remain, since every slot indexes bodies_. The default one has a
  // collider but no looks.
  if (bodies.empty()) bodies.push_back(TrafficBodyModel{});
  bodies_ = std::move(bodies);
  walkerModels_ = std::move(walkers);
  // A null road becomes an empty path, so road_ can be dereferenced everywhere after Build.
  road_ = road ? std::move(road) : std::make_shared<RoadPath>(std::vector<glm::vec3>{}, false);

  flow_ = std::make_unique<TrafficFlow>(road_, std::move(lanes), settings_.flow);
  std::vector<TrafficBody> sizes;
  // The flow takes length and half width: a body 1.8 m wide and 4.5 m long goes in as 4.5 and 0.9.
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
    // Cars start kinematic; only Arm and Wreck hand them to physics, and Disarm and Reset take
    // them back.
    rb.isKinematic = true;
    rb.angularDrag = 0.3f;
    Rigidbody& body = car.AddComponent<Rigidbody>(rb);
    Object& box = scene.CreateObject(std::string(kColliderName), &car);
    box.SetLayer(settings_.carLayer);
    BoxCollider& collider = box.AddComponent<BoxCollider>(model.size);
    // Lifts the centre so that the bottom face sits at rideHeight: 0.06 + 1.45 / 2 = 0.785 for the
    // default body.
    collider.SetCenter({0.f, settings_.rideHeight + model.size.y * 0.5f, 0.f});
    collider.SetMaterial({.friction = 0.35f, .bounciness = 0.05f});
    TrafficVehicle& vehicle = car.AddComponent<TrafficVehicle>(*this, slot);
    if (model.build) model.build(car, state.paint);
    // Stays hidden until PlaceCars first puts it on a lane. Being inactive is also what tells
    // PlaceCars to place it outright.
    car.SetActive(false);
    cars_[slot] = Car{&car, &body, &vehicle};
  }

  // Both lists are used as modulo divisors below, so an empty one must mean no walkers.
  const int walkerCount = walkerModels_.empty() || settings_.pavements.empty()
                              ? 0
                              : std::max(settings_.pedestrianCount, 0);
  walkers_.resize(static_cast<std::size_t>(walkerCount));
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    const PedestrianModel& model = walkerModels_[i % walkerModels_.size()];
    Object& person = scene.CreateObject("Pedestrian", &parent);
    person.SetLayer(settings_.pedestrianLayer);
    // A capsule of radius 0.3 needs 0.6 of height for its two caps alone, hence the lower limit.
    CapsuleCollider& capsule =
        person.AddComponent<CapsuleCollider>(0.3f, std::max(model.height, 0.7f));
    capsule.SetCenter({0.f, model.height * 0.5f, 0.f});
    capsule.SetTrigger(true);
    TrafficPedestrian& pedestrian = person.AddComponent<TrafficPedestrian>(*this, i);
    if (model.build)
      model.build(person,
                  static_cast<int>(rng_() % static_cast<std::uint64_t>(std::max(model.looks, 1))));
    person.SetActive(false);
    Walker& w = walkers_[i];
    w.object.Reset(&person);
    w.pedestrian.Reset(&pedestrian);
    // Spreads the walkers evenly: with two pavements they go 0, 1, 0, 1. The index stays in range
    // for as long as settings_.pavements is unchanged.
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
  for (const Car& car : cars_) {
    const Object* o = car.object.Get();
    // Distance is measured between object origins, in three dimensions; cars waiting in the pool
    // are inactive and don't count.
    if (o && o->ActiveSelf() && glm::distance(o->GetTransform().Position(), p) <= radius) ++n;
  }
  return n;
}

int TrafficSystem::DynamicCars() const {
  int n = 0;
  for (const Car& car : cars_)
    if (const TrafficVehicle* v = car.vehicle.Get(); v && (v->armed || v->struck_)) ++n;
  return n;
}

// --- the step

TrafficSystem::PlayerPose TrafficSystem::ReadPlayer(float dt) {
  // The pose has three levels: no object at all, an object away from the road (no focus), or an
  // object with a focus on the road. The later stages test for each separately.
  PlayerPose pose;
  pose.object = Focus();
  if (!pose.object) {
    haveLastFocus_ = false;
    return pose;
  }
  const Transform& t = pose.object->GetTransform();
  pose.position = t.Position();
  pose.forward = t.Forward();
  // A player without a rigidbody gets its velocity from the change in position: 0.5 m in a 0.02 s
  // step is 25 m/s. On the first step after a gap it stays zero.
  if (const Rigidbody* rb = pose.object->GetComponent<Rigidbody>())
    pose.velocity = rb->Velocity();
  else if (haveLastFocus_ && dt > 0.f)
    pose.velocity = (pose.position - lastFocusPosition_) / dt;
  lastFocusPosition_ = pose.position;
  haveLastFocus_ = true;

  const RoadProjection p = road_->Project(pose.position, focusHint_);
  if (p.distance < kOffRoadDistance && std::abs(p.height) < 10.f) {
    const RoadFrame f = road_->At(p.s);
    // The speed is signed along the road, so driving toward smaller s gives a negative value.
    pose.focus = TrafficFocus{p.s, p.lateral, glm::dot(pose.velocity, f.forward), kPlayerHalfLength,
                              kPlayerHalfWidth};
  }
  return pose;
}

void TrafficSystem::FixedStep(float dt) {
  if (!flow_ || removed_) return;
  // A destroyed root stops the system for good; only another Build clears removed_.
  if (!root_) {
    removed_ = true;
    Log::Info("TrafficSystem: removed");
    return;
  }
  const PlayerPose player = ReadPlayer(dt);
  if (!populated_) {
    // Runs once per Build. A player away from the road, or none, leaves the default focus to
    // populate around.
    flow_->Populate(player.focus.value_or(TrafficFocus{}));
    populated_ = true;
  }
  // Must precede the flow step, so that the flow sees where detached cars really are before it
  // moves the others. PlaceCars follows it to show the fresh lane states.
  HandleKnocks(dt, player);
  flow_->Step(dt, player.focus);
  PlaceCars(dt);
  StepWalkers(dt, player);
  ReportNearMisses(player);
}

glm::vec3 TrafficSystem::LanePosition(const TrafficCar& car) const {
  return road_->PointAt(car.s, car.lateral);
}

glm::vec3 TrafficSystem::LaneVelocity(const TrafficCar& car) const {
  return road_->At(car.s).forward * flow_->VelocityAlong(car);
}

// Parked cars are hidden and lane cars follow the flow. A car in another mode is left alone here,
// because HandleKnocks and physics move it.
void TrafficSystem::PlaceCars(float dt) {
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
    const RoadFrame frame = road_->At(state.s);
    const float direction = static_cast<float>(flow_->Lane(state.lane).direction);
    // A new generation means the slot now stands for a different car somewhere else, so it is set
    // in place instead of being moved there, and its old lateral offset says nothing about a lane
    // change.
    const bool teleport = !object->ActiveSelf() || car.placedGeneration != state.generation;
    // Heading: along the lane, turned into a lane change by its sideways pace.
    const float sideways = teleport || dt <= 0.f ? 0.f : (state.lateral - car.lateral) / dt;
    // The floor of 1 keeps the heading from vanishing when the car stands still. At 10 m/s,
    // drifting 0.02 m sideways in a 0.02 s step adds 1 m/s across, which turns the car about 6
    // degrees.
    const glm::vec3 heading =
        frame.forward * direction * std::max(state.speed, 1.f) + frame.right * sideways;
    const glm::vec3 up = glm::cross(frame.forward, frame.right);
    const glm::vec3 position = frame.position + frame.right * state.lateral;
    const glm::quat rotation = Facing(heading, up);
    car.lateral = state.lateral;
    // Leaves out the sideways pace. HandleKnocks reads this on the next step to judge the player's
    // relative speed.
    car.velocity = frame.forward * direction * state.speed;
    if (teleport) {
      Reset(slot);  // a wreck that respawns comes back as a car on its lane
      car.placedGeneration = state.generation;
      object->GetTransform().SetPosition(position);
      object->GetTransform().SetRotation(rotation);
      if (!object->ActiveSelf()) object->SetActive(true);
    } else if (Rigidbody* rb = car.body.Get()) {
      rb->MovePosition(position);
      rb->MoveRotation(rotation);
    }
  }
}

// --- knocks

float TrafficSystem::GapToPlayer(std::size_t slot, const PlayerPose& player) const {
  // Measures the air between two boxes on the car's own axes and returns the larger gap, which is
  // negative only when they overlap on both. A parallel player 3 m to the side of a 1.8 m wide car
  // gives 3 - 0.9 - 1 = 1.1.
  const Object* object = cars_[slot].object.Get();
  const TrafficBodyModel& model = bodies_[static_cast<std::size_t>(flow_->Car(slot).body)];
  const Transform& t = object->GetTransform();
  const glm::vec3 d = player.position - t.Position();
  // The tiny Z term keeps the normalisation valid when the object points straight up or down.
  const glm::vec3 carForward = glm::normalize(Flat(t.Forward()) + glm::vec3(0.f, 0.f, 1e-6f));
  const glm::vec3 carRight(carForward.z, 0.f, -carForward.x);
  const glm::vec3 pf = glm::normalize(Flat(player.forward) + glm::vec3(0.f, 0.f, 1e-6f));
  const glm::vec3 pr(pf.z, 0.f, -pf.x);
  // The player's box seen on the car's two axes.
  const float extentAlong = std::abs(glm::dot(pf, carForward)) * kPlayerHalfLength +
                            std::abs(glm::dot(pr, carForward)) * kPlayerHalfWidth;
  // A player standing square across the car takes up 1 m along it and 2.3 m to its side, the
  // reverse of a parallel one.
  const float extentSide = std::abs(glm::dot(pf, carRight)) * kPlayerHalfLength +
                           std::abs(glm::dot(pr, carRight)) * kPlayerHalfWidth;
  const float gapAlong = std::abs(glm::dot(d, carForward)) - model.size.z * 0.5f - extentAlong;
  const float gapSide = std::abs(glm::dot(d, carRight)) - model.size.x * 0.5f - extentSide;
  // Heights this far apart, 3.45 m for the default body, can't lead to contact, as on a road
  // passing overhead.
  if (std::abs(d.y) > model.size.y + 2.f) return 1e9f;
  return std::max(gapAlong, gapSide);
}

// Takes each active car through one of three states: struck cars wait to be released, armed ones
// are driven or disarmed, and the rest are tested for arming. Struck comes first, as nothing but a
// reset ends it.
void TrafficSystem::HandleKnocks(float dt, const PlayerPose& player) {
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    Car& car = cars_[slot];
    TrafficVehicle* vehicle = car.vehicle.Get();
    Rigidbody* rb = car.body.Get();
    Object* object = car.object.Get();
    if (!vehicle || !rb || !object || !object->ActiveSelf()) continue;
    const TrafficCar& state = flow_->Car(slot);
    if (vehicle->struck_) {
      vehicle->struckSeconds += dt;
      // Any movement of 0.5 m/s or more restarts the count, so only unbroken rest adds up.
      vehicle->quietSeconds = glm::length(rb->Velocity()) < 0.5f ? vehicle->quietSeconds + dt : 0.f;
      ProjectDetached(slot);
      // Without a player the distance counts as huge, so a rested wreck may go at once.
      const float away =
          player.object ? glm::distance(object->GetTransform().Position(), player.position) : 1e9f;
      const bool rested = vehicle->quietSeconds > settings_.wreckRestSeconds ||
                          vehicle->struckSeconds > settings_.wreckMaxSeconds;
      const bool fell = object->GetTransform().Position().y < road_->At(state.s).position.y - 30.f;
      // A wreck that has rested or timed out still waits until the player is far enough away. One
      // that dropped 30 m below the road goes regardless, since it may never come to rest.
      if ((rested && away > settings_.wreckClearDistance) || fell) flow_->Release(slot);
      continue;
    }
    if (!player.object) {
      if (vehicle->armed) Disarm(slot);
      continue;
    }
    const glm::vec3 relative = player.velocity - car.velocity;
    // Three steps of relative movement are added so that a fast approach arms the car before
    // contact: 30 m/s at 0.02 s gives 1.2 + 1.8 = 3 m.
    const float reach = settings_.armGap + glm::length(relative) * dt * 3.f;
    const float gap = GapToPlayer(slot, player);
    if (!vehicle->armed) {
      if (state.mode == TrafficCarMode::Lane && gap < reach) Arm(slot);
      continue;
    }
    // Disarming needs a wider gap than arming, 5 m where the reach is 3 m, so a player hovering at
    // the limit doesn't flip the car every step.
    if (gap > reach * 1.5f + 0.5f) {
      Disarm(slot);
      continue;
    }
    // Armed: still driven along its lane, but with a mass a knock can move.
    const glm::vec3 forward = road_->At(state.s).forward;
    // armedSpeed is already signed along the road, so the lane direction isn't applied again. The
    // vertical part is kept, leaving falling and bumps to physics.
    rb->SetVelocity(forward * car.armedSpeed + glm::vec3(0.f, rb->Velocity().y, 0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
    ProjectDetached(slot);
  }
}

// Reports a physics-driven car back to the flow as road distance, lateral offset and speed along
// the road.
void TrafficSystem::ProjectDetached(std::size_t slot) {
  const Object* object = cars_[slot].object.Get();
  const Rigidbody* rb = cars_[slot].body.Get();
  if (!object || !rb) return;
  const RoadProjection p = road_->Project(object->GetTransform().Position(), cars_[slot].hint);
  const glm::vec3 forward = road_->At(p.s).forward;
  flow_->UpdateDetached(slot, p.s, p.lateral, glm::dot(rb->Velocity(), forward));
}

// Speed and road point are read while the flow still drives the car, before Detach. The body then
// takes over the lane velocity, so the switch to dynamic doesn't stop it. The caller must have
// checked the component and body.
void TrafficSystem::Arm(std::size_t slot) {
  Car& car = cars_[slot];
  const TrafficCar& state = flow_->Car(slot);
  const glm::vec3 velocity = LaneVelocity(state);
  car.armedSpeed = flow_->VelocityAlong(state);
  car.hint = road_->IndexAt(state.s);
  flow_->Detach(slot);
  car.vehicle->armed = true;
  car.body->SetKinematic(false);
  car.body->SetVelocity(velocity);
}

void TrafficSystem::Disarm(std::size_t slot) {
  Car& car = cars_[slot];
  car.vehicle->armed = false;
  // The flow gets the car's real position before it takes over again; otherwise it would resume
  // from the previous step's.
  ProjectDetached(slot);
  flow_->Reattach(slot);
  car.body->SetKinematic(true);
  // Back on its lane from the next placement on, without a jump in its count.
  car.placedGeneration = flow_->Car(slot).generation;
}

// An armed car is already detached and dynamic, so only its flags change. One hit without being
// armed goes through the same handover as in Arm first. The early return keeps a wreck from being
// counted twice.
void TrafficSystem::Wreck(std::size_t slot) {
  Car& car = cars_[slot];
  TrafficVehicle& vehicle = *car.vehicle;
  if (vehicle.struck_) return;
  if (!vehicle.armed) {
    const glm::vec3 velocity = LaneVelocity(flow_->Car(slot));
    car.hint = road_->IndexAt(flow_->Car(slot).s);
    flow_->Detach(slot);
    car.body->SetKinematic(false);
    car.body->SetVelocity(velocity);
  }
  vehicle.armed = false;
  vehicle.struck_ = true;
  vehicle.quietSeconds = vehicle.struckSeconds = 0.f;
  ++knocks_;
}

// Resets before hiding, so the slot waits in the pool with no leftover knock state or speed.
void TrafficSystem::Retire(std::size_t slot) {
  Reset(slot);
  if (Object* o = cars_[slot].object.Get()) o->SetActive(false);
}

// Clears knock flags, timers and motion and makes the body kinematic. It doesn't touch the flow,
// which has already decided where the slot goes.
void TrafficSystem::Reset(std::size_t slot) {
  Car& car = cars_[slot];
  if (TrafficVehicle* v = car.vehicle.Get()) {
    v->armed = v->struck_ = false;
    v->quietSeconds = v->struckSeconds = 0.f;
  }
  if (Rigidbody* rb = car.body.Get()) {
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
    rb->SetKinematic(true);
  }
}

void TrafficSystem::Knocked(TrafficVehicle& vehicle, const Collision& collision) {
  if (!flow_ || removed_ || vehicle.struck_) return;
  const Rigidbody* other = collision.rigidbody;
  if (!other || other->IsKinematic()) return;  // the road, a kerb, another car on its lane
  // An armed car is about to be touched anyway, so any contact with a dynamic body wrecks it; an
  // unarmed one needs at least strikeSpeed.
  if (glm::length(collision.relativeVelocity) < settings_.strikeSpeed && !vehicle.armed) return;
  Wreck(vehicle.Slot());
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
  // Without a focus the walkers gather around s = 0.
  const float focusS = player.focus ? player.focus->s : 0.f;
  for (Walker& walker : walkers_) {
    Object* object = walker.object.Get();
    TrafficPedestrian* pedestrian = walker.pedestrian.Get();
    if (!object || !pedestrian) continue;
    if (!walker.placed) {
      // The first placement may be as near as 10 m. Later ones use the outer half of the window,
      // 80 to 160 m by default, so walkers don't pop up close to the player.
      PlaceWalker(walker, focusS, 10.f, window);
    } else if (pedestrian->downSeconds_ > 0.f) {
      pedestrian->downSeconds_ -= dt;
      if (pedestrian->downSeconds_ <= 0.f) PlaceWalker(walker, focusS, window * 0.5f, window);
      // Skipping the transform keeps the fallen pose set by Tripped. A walker just placed again is
      // moved on the next step.
      continue;  // lying where it fell
    } else {
      walker.s = road_->Normalise(walker.s + walker.direction * walker.speed * dt);
      if (std::abs(road_->Delta(focusS, walker.s)) > window)
        PlaceWalker(walker, focusS, window * 0.5f, window);
    }
    const float offset = settings_.pavements[static_cast<std::size_t>(walker.pavement)];
    const RoadFrame frame = road_->At(walker.s);
    Transform& t = object->GetTransform();
    t.SetPosition(frame.position + frame.right * offset +
                  glm::vec3(0.f, settings_.pavementHeight, 0.f));
    t.SetRotation(Facing(frame.forward * walker.direction, glm::vec3(0.f, 1.f, 0.f)));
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
  std::vector<NearMissCar> near;
  near.reserve(cars_.size());
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    const Car& car = cars_[slot];
    const Object* object = car.object.Get();
    if (!object || !object->ActiveSelf()) continue;
    const TrafficCar& state = flow_->Car(slot);
    const TrafficVehicle* v = car.vehicle.Get();
    const bool onLane = state.mode == TrafficCarMode::Lane;
    // Lane cars report the position the flow has just computed, detached ones where physics has
    // them.
    const glm::vec3 position = onLane ? LanePosition(state) : object->GetTransform().Position();
    const glm::vec3 velocity = onLane     ? car.velocity
                               : car.body ? car.body->Velocity()
                                          : glm::vec3(0.f);
    // The last value is false for a struck car, so the observer can tell wrecks from traffic.
    near.push_back({static_cast<std::uint32_t>(slot), state.generation, position, velocity,
                    bodies_[static_cast<std::size_t>(state.body)].size.x * 0.5f,
                    !(v && v->struck_)});
  }
  NearMissPlayer p{player.object, player.position, player.forward, player.velocity,
                   kPlayerHalfWidth};
  GetScene().System<NearMissSource>().Observe(p, near);
}

}  // namespace gh
