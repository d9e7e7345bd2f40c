// One pooled walker on a pavement of a TrafficSystem: strolls along its pavement and falls
// over when a moving car runs into it, getting up elsewhere a little later.
#pragma once

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/physics/CollisionListener.h"

namespace gh {

class TrafficSystem;

class TrafficPedestrian : public Component, public CollisionListener {
  GH_COMPONENT(TrafficPedestrian)
 public:
  TrafficPedestrian(TrafficSystem& system, std::size_t slot) : system_(&system), slot_(slot) {}

  std::size_t Slot() const { return slot_; }
  bool Down() const { return downSeconds_ > 0.f; }

  void OnTriggerEnter(Collider& other) override;

 private:
  friend class TrafficSystem;
  TrafficSystem* system_;
  std::size_t slot_;
  float downSeconds_ = 0.f;  // lying down for this much longer
};

}  // namespace gh
