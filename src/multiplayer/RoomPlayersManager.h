// The cars present in an online room's driving scene, in the order they started: every
// car's network view is added as its car starts, and a clean-up pass drops the ones gone.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class NetworkView;

class RoomPlayersManager : public Component {
  GH_COMPONENT(RoomPlayersManager)
 public:
  static constexpr float kCleanUpWait = 0.1f;
  static constexpr int kTestingViewId = 7777777;

  std::vector<Ref<NetworkView>> players;
  bool enableTesting = false;
  Ref<Object> testingCar;

  // The most recently created manager (null once it is destroyed).
  static RoomPlayersManager* Instance(const Engine& engine);

  void AddPlayer(NetworkView* view);
  // One pass that removes every entry whose view or car is gone, then a short wait.
  Routine CheckPlayers();
  // The live entries.
  std::size_t Count() const;

  void Awake() override;
  void Start() override;

  static void Reflect(TypeBuilder<RoomPlayersManager>& t);
};

}  // namespace gh
