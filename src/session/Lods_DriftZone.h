// Streams the drift map's prop groups: added to the player's car, it hides the nine groups
// and shows each while the car stays in its zone's trigger volume.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/physics/CollisionListener.h"

namespace gh {

class Lods_DriftZone : public Component, public CollisionListener {
  GH_COMPONENT(Lods_DriftZone)
 public:
  struct Zone {
    std::string_view zone;   // trigger object name
    std::string_view group;  // prop group object name
  };
  // Matched exactly: "Probs" against "Props" is as the map has it.
  static constexpr std::array<Zone, 9> kZones{{
      {"Hungary 1", "Hungary 1 props"},
      {"Hungary 2", "Hungary 2 props"},
      {"Far Hungaries", "Far Hungaries"},
      {"Train Station", "Train Stations 1"},
      {"Middle Probs", "Middle Props"},
      {"Last Probs", "Last Props"},
      {"Pay Balon 1", "payhoi balon"},
      {"Pay Balon 2", "payhoi balon 2"},
      {"Pay Balon 3", "payhoi balon 3"},
  }};

  Ref<Object> Hungary1, Hungary2, FarHungaries, TrainStation, Middle, Last;
  Ref<Object> ballon1, ballon2, ballon3;

  void Start() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Ref<Object>* GroupOfZone(std::string_view zoneName);
};

}  // namespace gh
