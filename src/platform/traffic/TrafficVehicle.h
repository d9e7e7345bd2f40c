// One pooled traffic car of a TrafficSystem: its slot in the flow, and the ear for the
// touches that hand it from its lane to physics (shoved aside, or wrecked).
#pragma once

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/physics/CollisionListener.h"

namespace gh {

class TrafficSystem;

class TrafficVehicle : public Component, public CollisionListener {
  GH_COMPONENT(TrafficVehicle)
 public:
  TrafficVehicle(TrafficSystem& system, std::size_t slot) : system_(&system), slot_(slot) {}

  std::size_t Slot() const { return slot_; }
  bool Struck() const { return struck_; }
  bool Wrecked() const { return wrecked_; }

  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

 private:
  friend class TrafficSystem;
  TrafficSystem* system_;
  std::size_t slot_;
  bool armed = false;        // dynamic, still driven along its lane: a knock may come
  bool struck_ = false;      // touched: physics alone moves it
  bool wrecked_ = false;     // hit hard: it does not drive on, it clears away unseen
  float quietSeconds = 0.f;  // struck and at rest for this long
  float stillSeconds = 0.f;  // struck and all but motionless for this long: it may sleep
  float struckSeconds = 0.f;
  // Left at rest off its lane: it turns back onto this lane and drives on.
  bool straightening = false;
  int straightenLane = 0;
  float straightenWait = 0.f;  // seconds it has waited for a knocked car in its way
  // The player stopped in the circle it sweeps turning: it moves off along its own length,
  // away from the player's car, to make room (metres gone so far).
  bool makingRoom = false;
  float roomMade = 0.f;
};

}  // namespace gh
