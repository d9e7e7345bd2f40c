// The bridge between the networking service's object records and the active scene: spawns
// each networked object from its template with a NetworkView, destroys it when the record
// goes, and hands states and events to the view they are aimed at. Owned by the service.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/net/NetworkCallbacks.h"

namespace gh {

class Engine;
class NetworkView;
class Object;

class NetworkObjects : public NetworkCallbacks {
 public:
  explicit NetworkObjects(Engine& engine);

  // Whether a spawn of `templatePath` can work now (an active scene, a loadable template).
  bool CanSpawn(std::string_view templatePath) const;
  // Spawns the record's template in the active scene and gives it the identity; an alive
  // copy of the same view is returned as it is. Null (logged) when the template is missing.
  Object* Spawn(const NetworkObjectRecord& record);
  NetworkView* Find(std::int32_t viewId) const;
  // Spawned copies still alive.
  std::size_t AliveCount() const;

  // --- the service's callbacks
  void OnNetworkInstantiate(const NetworkObjectRecord& object) override;
  void OnNetworkDestroy(const NetworkObjectRecord& object) override;
  void OnStateReceived(const NetworkState& state) override;
  void OnEvent(const NetworkEvent& event) override;

 private:
  Engine& engine_;
  std::map<std::int32_t, Ref<NetworkView>> views_;  // by view id; empty once destroyed
};

}  // namespace gh
