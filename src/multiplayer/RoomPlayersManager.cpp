#include "multiplayer/RoomPlayersManager.h"

#include "platform/core/Engine.h"
#include "platform/net/NetworkView.h"

namespace gh {

RoomPlayersManager* RoomPlayersManager::Instance(const Engine& engine) {
  return engine.Instance<RoomPlayersManager>();
}

void RoomPlayersManager::Reflect(TypeBuilder<RoomPlayersManager>& t) {
  t.Getter("players", [](const RoomPlayersManager* m) -> nlohmann::json {
    nlohmann::json views = nlohmann::json::array();
    if (m != nullptr)
      for (const Ref<NetworkView>& v : m->players)
        if (v) views.push_back(v->ViewID());
    return views;
  });
}

void RoomPlayersManager::Awake() {
  GetEngine().SetInstance(this);
}

void RoomPlayersManager::Start() {
  if (!enableTesting) return;
  if (Object* car = testingCar.Get()) {
    NetworkView* view = car->GetComponent<NetworkView>();
    if (view == nullptr) view = &car->AddComponent<NetworkView>();
    view->SetViewID(kTestingViewId);
    players.emplace_back(view);
  }
}

void RoomPlayersManager::AddPlayer(NetworkView* view) {
  if (view != nullptr) players.emplace_back(view);
}

Routine RoomPlayersManager::CheckPlayers() {
  std::erase_if(players, [](const Ref<NetworkView>& v) {
    return !v || v->GetObject().IsMarkedForDestruction();
  });
  co_await WaitSeconds{kCleanUpWait};
}

std::size_t RoomPlayersManager::Count() const {
  std::size_t n = 0;
  for (const Ref<NetworkView>& v : players) n += v && !v->GetObject().IsMarkedForDestruction();
  return n;
}

}  // namespace gh
