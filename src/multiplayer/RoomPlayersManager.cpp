/*
 * Keeps the list of network views that stand for the cars in a room and reports it as JSON through
 * two reflection getters. AddPlayer appends a view, and CheckPlayers drops those that are gone.
 * Between passes the list can still hold dead entries, so readers test each reference before using
 * it. Awake registers the component with the engine, which is where Instance finds it.
 */
#include "multiplayer/RoomPlayersManager.h"

#include "customisation/CarEdits.h"
#include "customisation/VehicleWheelManager.h"
#include "multiplayer/PlayerInfoTag.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Text.h"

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
  // Each car present: whose it is, its tag and the looks it wears now.
  t.Getter("cars", [](const RoomPlayersManager* m) -> nlohmann::json {
    nlohmann::json cars = nlohmann::json::array();
    if (m == nullptr) return cars;
    for (const Ref<NetworkView>& ref : m->players) {
      const NetworkView* v = ref.Get();
      if (v == nullptr) continue;
      const Object& car = v->GetObject();
      const Player* owner = v->Owner();
      nlohmann::json entry = {{"viewId", v->ViewID()},
                              {"car", car.Name()},
                              {"isMine", v->IsMine()},
                              {"owner", owner ? nlohmann::json(owner->nickname) : nullptr}};
      const PlayerInfoTag* tag = car.GetComponentInChildren<PlayerInfoTag>(true);
      // False both for a car without a tag and for one whose tag is switched off; a tag that is
      // found but off still reports its name below.
      entry["tagShown"] = tag != nullptr && tag->IsActiveAndEnabled();
      entry["tagName"] = tag && tag->playerNameText ? tag->playerNameText->text : "";
      if (const CarEdits* edits = car.GetComponent<CarEdits>())
        entry["appearance"] = edits->properties.ToJson();
      if (const VehicleWheelManager* wheels = car.GetComponent<VehicleWheelManager>())
        entry["wheels"] = wheels->defaultSettings.ToJson();
      cars.push_back(std::move(entry));
    }
    return cars;
  });
}

void RoomPlayersManager::Awake() {
  GetEngine().SetInstance(this);
}

void RoomPlayersManager::Start() {
  if (!enableTesting) return;
  if (Object* car = testingCar.Get()) {
    NetworkView* view = car->GetComponent<NetworkView>();
    // The testing car may come without a view, so one is added; it gets its fixed id before it
    // enters the list.
    if (view == nullptr) view = &car->AddComponent<NetworkView>();
    view->SetViewID(kTestingViewId);
    players.emplace_back(view);
  }
}

void RoomPlayersManager::AddPlayer(NetworkView* view) {
  if (view != nullptr) players.emplace_back(view);
}

Routine RoomPlayersManager::CheckPlayers() {
  // A car marked for destruction can still be reached through its view, so the mark is tested as
  // well as the reference. One call makes one pass; repeating it is up to the caller.
  std::erase_if(players, [](const Ref<NetworkView>& v) {
    return !v || v->GetObject().IsMarkedForDestruction();
  });
  co_await WaitSeconds{kCleanUpWait};
}

std::size_t RoomPlayersManager::Count() const {
  std::size_t n = 0;
  // Each test adds 0 or 1, so three entries with one car marked for destruction give 2, even
  // before CheckPlayers has removed it.
  for (const Ref<NetworkView>& v : players) n += v && !v->GetObject().IsMarkedForDestruction();
  return n;
}

}  // namespace gh
