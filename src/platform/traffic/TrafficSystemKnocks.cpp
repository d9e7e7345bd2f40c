// The traffic system's knocked cars: struck, shoved, wrecked, straightened and rejoining
// their lanes (the rest of the system is in TrafficSystem.cpp).
#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/traffic/TrafficVehicle.h"

namespace gh {

using traffic::Facing;
using traffic::Flat;

void TrafficSystem::HandleKnocks(float dt, const PlayerPose& player) {
  for (std::size_t slot = 0; slot < cars_.size(); ++slot) {
    Car& car = cars_[slot];
    TrafficVehicle* vehicle = car.vehicle.Get();
    Rigidbody* rb = car.body.Get();
    Object* object = car.object.Get();
    if (!vehicle || !rb || !object || !object->ActiveSelf()) continue;
    if (vehicle->struck_) {
      StepStruck(slot, dt, player);
      continue;
    }
    if (!player.object) {
      if (vehicle->armed) Disarm(slot);
      continue;
    }
    const TrafficCar& state = flow_->Car(slot);
    const glm::vec3 relative = player.velocity - car.velocity;
    const float reach = settings_.armGap + glm::length(relative) * dt * 3.f;
    if (!vehicle->armed && state.mode == TrafficCarMode::Lane && ClearlyApart(slot, player, reach))
      continue;
    const float gap = GapToPlayer(slot, player);
    if (!vehicle->armed) {
      if (state.mode == TrafficCarMode::Lane && gap < reach) Arm(slot);
    } else if (gap > reach * 1.5f + 0.5f) {
      Disarm(slot);
    }
  }
}

void TrafficSystem::StepStruck(std::size_t slot, float dt, const PlayerPose& player) {
  Car& car = cars_[slot];
  TrafficVehicle& vehicle = *car.vehicle;
  Rigidbody& rb = *car.body;
  const Object& object = *car.object;
  KeepGrounded(rb);
  vehicle.struckSeconds += dt;
  // (Moving off to make room, it is still at rest as far as its turning back goes.)
  const bool still = vehicle.makingRoom || (glm::length(rb.Velocity()) < 0.5f &&
                                            glm::length(rb.AngularVelocity()) < 0.5f);
  vehicle.quietSeconds = still ? vehicle.quietSeconds + dt : 0.f;
  const bool motionless = glm::length(rb.Velocity()) < settings_.struckSleepSpeed &&
                          glm::length(rb.AngularVelocity()) < settings_.struckSleepSpeed;
  vehicle.stillSeconds = motionless ? vehicle.stillSeconds + dt : 0.f;
  if (vehicle.stillSeconds > settings_.struckSleepSeconds && !vehicle.straightening &&
      !rb.IsSleeping())
    rb.Sleep();
  ProjectDetached(slot);
  const glm::vec3 position = object.GetTransform().Position();
  const bool fell = position.y < road_->At(flow_->Car(slot).s).position.y - 30.f;
  if (fell) {
    flow_->Release(slot);
    return;
  }
  // A shoved car drives on at once; a wreck still on its wheels and along its lane limps
  // on after a while, so the queue behind it gets going.
  const float settle = vehicle.wrecked_ ? settings_.wreckSettleSeconds : settings_.settleSeconds;
  if (vehicle.quietSeconds > settle && CanRejoin(slot, player)) {
    Rejoin(slot);
    return;
  }
  const bool rested = vehicle.quietSeconds > settings_.wreckRestSeconds ||
                      vehicle.struckSeconds > settings_.wreckMaxSeconds;
  if (rested && !Seen(position)) {
    flow_->Release(slot);
    return;
  }
  if (vehicle.straightening) {
    StepStraighten(slot, dt, player);
  } else if (MakeRoom(slot, dt, player)) {
  } else if (vehicle.quietSeconds >
                 std::max(settings_.settleSeconds, settings_.straightenSeconds) &&
             CanStraighten(slot, player)) {
    StartStraighten(slot);
  }
}

bool TrafficSystem::CanStraighten(std::size_t slot, const PlayerPose& player) const {
  const Transform& t = cars_[slot].object->GetTransform();
  if (glm::dot(t.Up(), glm::vec3(0.f, 1.f, 0.f)) < 0.95f) return false;  // on its side
  // Still on the road: beyond the outer lanes it blocks nobody.
  const TrafficCar& state = flow_->Car(slot);
  bool onLanes = false;
  for (int l = 0; l < flow_->LaneCount(); ++l)
    if (std::abs(state.lateral - flow_->Lane(l).offset) < settings_.flow.laneWidth) onLanes = true;
  if (!onLanes) return false;
  // A car driving by through its turning circle (edging past it) first goes by.
  if (TrafficInSweep(slot)) return false;
  // The player merely near (beside it, off its nose) is not in its way as it turns.
  return !player.object || !PlayerInSweep(slot, player, settings_.straightenHoldGap);
}

bool TrafficSystem::TrafficInSweep(std::size_t slot) const {
  auto reach = [this](std::size_t i) {
    const glm::vec3 size = bodies_[static_cast<std::size_t>(flow_->Car(i).body)].size;
    return 0.5f * std::hypot(size.x, size.z);
  };
  const glm::vec3 here = cars_[slot].object->GetTransform().Position();
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const TrafficCar& other = flow_->Car(i);
    if (i == slot || other.mode != TrafficCarMode::Lane || other.speed < 0.5f) continue;
    const glm::vec3 d = Flat(CarPosition(i) - here);
    const float room = reach(slot) + reach(i) + settings_.straightenHoldGap;
    if (glm::dot(d, d) < room * room) return true;
  }
  return false;
}

bool TrafficSystem::MakeRoom(std::size_t slot, float dt, const PlayerPose& player) {
  Car& car = cars_[slot];
  TrafficVehicle& vehicle = *car.vehicle;
  Rigidbody& rb = *car.body;
  const bool pinned = player.object && playerStopped_ > settings_.makeRoomSeconds &&
                      vehicle.quietSeconds > settings_.straightenSeconds &&
                      vehicle.roomMade < settings_.makeRoomDistance &&
                      PlayerInSweep(slot, player, settings_.straightenHoldGap);
  if (!pinned) {
    if (vehicle.makingRoom) {  // room made (or the player gone): it stops where it is
      vehicle.makingRoom = false;
      rb.SetVelocity({0.f, rb.Velocity().y, 0.f});
      rb.SetAngularVelocity(glm::vec3(0.f));
    }
    return false;
  }
  // Only a car on its wheels on the road does: one on its side waits for the rescue.
  if (!vehicle.makingRoom && !CanStraighten(slot, PlayerPose{})) return false;
  const glm::vec3 axis =
      glm::normalize(Flat(car.object->GetTransform().Forward()) + glm::vec3(0.f, 0.f, 1e-6f));
  const float away =
      glm::dot(Flat(car.object->GetTransform().Position() - player.position), axis) >= 0.f ? 1.f
                                                                                           : -1.f;
  vehicle.makingRoom = true;
  vehicle.roomMade += settings_.makeRoomSpeed * dt;
  rb.SetVelocity(axis * (away * settings_.makeRoomSpeed) + glm::vec3(0.f, rb.Velocity().y, 0.f));
  rb.SetAngularVelocity(glm::vec3(0.f));
  return true;
}

bool TrafficSystem::PlayerInSweep(std::size_t slot, const PlayerPose& player, float margin) const {
  const glm::vec3 size = bodies_[static_cast<std::size_t>(flow_->Car(slot).body)].size;
  const float reach = 0.5f * std::hypot(size.x, size.z) + margin;
  const glm::vec3 d = Flat(cars_[slot].object->GetTransform().Position() - player.position);
  // The nearest point of the player's box to the car's centre.
  const glm::vec3 pf = glm::normalize(Flat(player.forward) + glm::vec3(0.f, 0.f, 1e-6f));
  const glm::vec3 pr(pf.z, 0.f, -pf.x);
  const float across = std::max(std::abs(glm::dot(d, pr)) - playerHalfWidth_, 0.f);
  const float along = std::max(std::abs(glm::dot(d, pf)) - playerHalfLength_, 0.f);
  return across * across + along * along < reach * reach;
}

void TrafficSystem::StartStraighten(std::size_t slot) {
  Car& car = cars_[slot];
  TrafficVehicle& vehicle = *car.vehicle;
  const TrafficCar& state = flow_->Car(slot);
  const RoadFrame frame = road_->At(state.s);
  const glm::vec3 f =
      glm::normalize(Flat(car.object->GetTransform().Forward()) + glm::vec3(0.f, 0.f, 1e-6f));
  // The lane it gets onto soonest, turning and edging across at once.
  const float yaw = std::atan2(glm::dot(f, frame.right), glm::dot(f, frame.forward));
  float soonest = 1e9f;
  for (int l = 0; l < flow_->LaneCount(); ++l) {
    const float turn =
        flow_->Lane(l).direction > 0 ? std::abs(yaw) : glm::pi<float>() - std::abs(yaw);
    const float seconds =
        std::max(glm::degrees(turn) / settings_.straightenTurnRate,
                 std::abs(flow_->Lane(l).offset - state.lateral) / settings_.straightenSlideSpeed);
    if (seconds < soonest) {
      soonest = seconds;
      vehicle.straightenLane = l;
    }
  }
  // It stays a dynamic body, steered by its velocities: what it meets on the way is shoved
  // as by a car, never swept aside by a body that nothing stops.
  vehicle.straightening = true;
  vehicle.straightenWait = 0.f;
  ++straightens_;
}

bool TrafficSystem::SweepBlocked(std::size_t slot) const {
  auto reach = [this](std::size_t i) {
    const glm::vec3 size = bodies_[static_cast<std::size_t>(flow_->Car(i).body)].size;
    return 0.5f * std::hypot(size.x, size.z);
  };
  const glm::vec3 here = cars_[slot].object->GetTransform().Position();
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const TrafficVehicle* v = cars_[i].vehicle.Get();
    const Object* o = cars_[i].object.Get();
    if (i == slot || !v || !o || !o->ActiveSelf() || !v->struck_ || v->straightening) continue;
    const glm::vec3 d = Flat(o->GetTransform().Position() - here);
    const float room = reach(slot) + reach(i) + 0.3f;
    if (glm::dot(d, d) < room * room) return true;
  }
  return false;
}

void TrafficSystem::StepStraighten(std::size_t slot, float dt, const PlayerPose& player) {
  Car& car = cars_[slot];
  TrafficVehicle& vehicle = *car.vehicle;
  Rigidbody& rb = *car.body;
  const glm::vec3 velocity = rb.Velocity();
  auto hold = [&] {
    rb.SetVelocity({0.f, velocity.y, 0.f});
    rb.SetAngularVelocity(glm::vec3(0.f));
  };
  // The player right beside it: it waits rather than turn into the player's car.
  if (player.object && GapToPlayer(slot, player) < settings_.straightenHoldGap) return hold();
  // A knocked car within its turning circle would be shoved aside: a while, it waits for
  // that one to drive on or clear first.
  if (vehicle.straightenWait < settings_.straightenWaitSeconds && SweepBlocked(slot)) {
    vehicle.straightenWait += dt;
    return hold();
  }
  const TrafficCar& state = flow_->Car(slot);
  const RoadFrame frame = road_->At(state.s);
  const int lane = vehicle.straightenLane;
  const int direction = flow_->Lane(lane).direction;
  // Yaw toward the lane's heading, and across toward its line.
  const glm::vec3 heading = frame.forward * static_cast<float>(direction);
  const glm::vec3 f =
      glm::normalize(Flat(rb.Rotation() * glm::vec3(0.f, 0.f, 1.f)) + glm::vec3(0.f, 0.f, 1e-6f));
  const float angle = std::atan2(glm::cross(f, Flat(heading)).y, glm::dot(f, Flat(heading)));
  const float turn = glm::radians(settings_.straightenTurnRate) * dt;
  const float yaw = std::clamp(angle, -turn, turn);
  const float across = flow_->Lane(lane).offset - state.lateral;
  const float slide =
      std::clamp(across, -settings_.straightenSlideSpeed * dt, settings_.straightenSlideSpeed * dt);
  if (std::abs(angle) < glm::radians(3.f) && std::abs(across) < 0.3f) return Rejoin(slot);
  rb.SetVelocity(frame.right * (slide / dt) + glm::vec3(0.f, velocity.y, 0.f));
  rb.SetAngularVelocity({0.f, yaw / dt, 0.f});
}

bool TrafficSystem::CanRejoin(std::size_t slot, const PlayerPose& player) const {
  const Transform& t = cars_[slot].object->GetTransform();
  if (glm::dot(t.Up(), glm::vec3(0.f, 1.f, 0.f)) < 0.95f) return false;  // tipped
  const TrafficCar& state = flow_->Car(slot);
  const RoadFrame frame = road_->At(state.s);
  const float alignment =
      glm::dot(glm::normalize(Flat(t.Forward()) + glm::vec3(0.f, 0.f, 1e-6f)), frame.forward);
  if (std::abs(alignment) < std::cos(glm::radians(settings_.rejoinMaxAngle))) return false;
  const int direction = alignment > 0.f ? 1 : -1;
  bool nearLane = false;
  for (int l = 0; l < flow_->LaneCount(); ++l) {
    const TrafficLane& lane = flow_->Lane(l);
    if (lane.direction == direction &&
        std::abs(state.lateral - lane.offset) < settings_.flow.laneWidth * 0.75f)
      nearLane = true;
  }
  if (!nearLane) return false;
  if (!player.object) return true;
  // The player behind it, nose to its tail, is not in its way: it pulls away from there.
  const float gap = GapToPlayer(slot, player);
  const glm::vec3 heading = frame.forward * static_cast<float>(direction);
  const float behind = -glm::dot(Flat(player.position - t.Position()), heading);
  const float length = bodies_[static_cast<std::size_t>(state.body)].size.z;
  if (behind > 0.5f * length + playerHalfLength_ * 0.5f)
    return gap > settings_.rejoinBehindClearance;
  return gap > settings_.rejoinClearance;
}

void TrafficSystem::Rejoin(std::size_t slot) {
  Car& car = cars_[slot];
  const Transform& t = car.object->GetTransform();
  const RoadFrame frame = road_->At(flow_->Car(slot).s);
  const int direction = glm::dot(t.Forward(), frame.forward) >= 0.f ? 1 : -1;
  flow_->Reattach(slot, direction);
  Reset(slot);
  car.lateral = flow_->Car(slot).lateral;
  car.placedGeneration = flow_->Car(slot).generation;  // drives on from where it stands
  car.easeFromRest = true;
  car.lanePosition = t.Position();  // until its lane places it
  ++rejoins_;
}

void TrafficSystem::KeepGrounded(Rigidbody& body) const {
  // A car is heavy and low: it slews round and scrapes along, it does not cartwheel away.
  glm::vec3 angular = body.AngularVelocity();
  const glm::vec3 tumble(angular.x, 0.f, angular.z);
  const float rate = glm::length(tumble);
  if (rate > settings_.maxTumbleRate) {
    angular = glm::vec3(0.f, angular.y, 0.f) + tumble * (settings_.maxTumbleRate / rate);
    body.SetAngularVelocity(angular);
  }
  glm::vec3 velocity = body.Velocity();
  if (velocity.y > settings_.maxRiseSpeed) {
    velocity.y = settings_.maxRiseSpeed;
    body.SetVelocity(velocity);
  }
}

void TrafficSystem::ProjectDetached(std::size_t slot) {
  const Object* object = cars_[slot].object.Get();
  const Rigidbody* rb = cars_[slot].body.Get();
  if (!object || !rb) return;
  const Transform& t = object->GetTransform();
  const RoadProjection p = road_->Project(t.Position(), cars_[slot].hint);
  const RoadFrame frame = road_->At(p.s);
  // The room it takes on the road as it lies.
  const TrafficBodyModel& model = bodies_[static_cast<std::size_t>(flow_->Car(slot).body)];
  const glm::vec3 f = glm::normalize(Flat(t.Forward()) + glm::vec3(0.f, 0.f, 1e-6f));
  const glm::vec3 r(f.z, 0.f, -f.x);
  const float halfLength = model.size.z * 0.5f, halfWidth = model.size.x * 0.5f;
  const float across = std::abs(glm::dot(f, frame.right)) * halfLength +
                       std::abs(glm::dot(r, frame.right)) * halfWidth;
  const float along = std::abs(glm::dot(f, frame.forward)) * halfLength +
                      std::abs(glm::dot(r, frame.forward)) * halfWidth;
  flow_->UpdateDetached(slot, p.s, p.lateral, glm::dot(rb->Velocity(), frame.forward), across,
                        along);
}

void TrafficSystem::Arm(std::size_t slot) {
  Car& car = cars_[slot];
  car.vehicle->armed = true;
  car.body->SetKinematic(false);
  car.body->SetVelocity(LaneVelocity(flow_->Car(slot)));
}

void TrafficSystem::Disarm(std::size_t slot) {
  Car& car = cars_[slot];
  car.vehicle->armed = false;
  car.body->SetVelocity(glm::vec3(0.f));
  car.body->SetAngularVelocity(glm::vec3(0.f));
  car.body->SetKinematic(true);
}

void TrafficSystem::Strike(std::size_t slot, float impactSpeed) {
  Car& car = cars_[slot];
  TrafficVehicle& vehicle = *car.vehicle;
  if (vehicle.struck_) {
    if (vehicle.straightening && impactSpeed > 2.f) {  // shoved again: back to physics
      vehicle.straightening = false;
      vehicle.quietSeconds = 0.f;
    }
    if (!vehicle.wrecked_ && impactSpeed > settings_.wreckSpeed) {
      vehicle.wrecked_ = true;
      ++wrecks_;
    }
    return;
  }
  const TrafficCar& state = flow_->Car(slot);
  if (state.mode == TrafficCarMode::Lane) {
    const glm::vec3 velocity = LaneVelocity(state);
    car.hint = road_->IndexAt(state.s);
    flow_->Detach(slot);
    if (!vehicle.armed) {
      car.body->SetKinematic(false);
      car.body->SetVelocity(velocity);
    }
  }
  vehicle.armed = false;
  vehicle.struck_ = true;
  vehicle.wrecked_ = impactSpeed > settings_.wreckSpeed;
  vehicle.quietSeconds = vehicle.struckSeconds = vehicle.stillSeconds = 0.f;
  vehicle.makingRoom = false;
  vehicle.roomMade = 0.f;
  ++knocks_;
  if (vehicle.wrecked_) ++wrecks_;
}

void TrafficSystem::Retire(std::size_t slot) {
  Reset(slot);
  if (Object* o = cars_[slot].object.Get()) o->SetActive(false);
}

void TrafficSystem::Reset(std::size_t slot) {
  Car& car = cars_[slot];
  if (TrafficVehicle* v = car.vehicle.Get()) {
    v->armed = v->struck_ = v->wrecked_ = v->straightening = v->makingRoom = false;
    v->roomMade = 0.f;
    v->quietSeconds = v->struckSeconds = v->stillSeconds = 0.f;
  }
  if (Rigidbody* rb = car.body.Get()) {
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
    rb->SetKinematic(true);
  }
}

void TrafficSystem::Knocked(TrafficVehicle& vehicle, const Collision& collision) {
  if (!flow_ || removed_) return;
  const Rigidbody* other = collision.rigidbody;
  if (!other || other->IsKinematic()) return;  // the road, a kerb, another car on its lane
  if (const TrafficVehicle* o = other->GetComponent<TrafficVehicle>()) {
    // Two cars that are both still following their lanes only brush: the flow parts them.
    if (!o->struck_) return;
    // A knocked car knocks one on its lane only by running into it: one lying against it,
    // or scraped past as it drives off, leaves it on its lane.
    if (!vehicle.struck_ &&
        glm::dot(collision.relativeVelocity, collision.normal) < settings_.chainKnockSpeed)
      return;
  }
  const float impact = glm::length(collision.relativeVelocity);
  Strike(vehicle.Slot(), std::isfinite(impact) ? impact : 0.f);
}

}  // namespace gh
