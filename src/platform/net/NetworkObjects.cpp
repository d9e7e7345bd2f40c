/*
 * Turns networked object records into scene objects and keeps a map from view id to the
 * NetworkView on each one. An instantiate callback goes through Spawn, which adds the map entry;
 * states and events then reach their view through Find, and a destroy callback removes both the
 * object and its entry. An entry whose object the scene has already destroyed yields null from
 * Find and is swept at the next instantiate callback.
 */
#include "platform/net/NetworkObjects.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkView.h"

namespace gh {

NetworkObjects::NetworkObjects(Engine& engine) : engine_(engine) {}

bool NetworkObjects::CanSpawn(std::string_view templatePath) const {
  if (engine_.ActiveScene() == nullptr) {
    Log::Warning("net: no active scene to create ", templatePath, " in");
    return false;
  }
  if (!engine_.GetResources().Exists(templatePath)) {
    Log::Warning("net: no template '", templatePath, "' to create");
    return false;
  }
  return true;
}

Object* NetworkObjects::Spawn(const NetworkObjectRecord& record) {
  // A second spawn of a view id returns the living copy unchanged; the new record is not applied
  // to it.
  if (NetworkView* existing = Find(record.viewId)) return &existing->GetObject();
  if (!CanSpawn(record.templateName)) return nullptr;
  Scene& scene = *engine_.ActiveScene();
  Object* object = nullptr;
  {
    // The view knows its identity before any component of the copy wakes up.
    Scene::ConstructionScope scope(scene);
    object = scene.Instantiate(record.templateName, record.position, record.rotation);
    if (object == nullptr) return nullptr;
    NetworkView* view = object->GetComponent<NetworkView>();
    // A template may bring its own NetworkView; one is added only when it does not.
    if (view == nullptr) view = &object->AddComponent<NetworkView>();
    view->SetRecord(record);
    views_[record.viewId] = view;
  }
  Log::Debug("net: created ", record.templateName, " as view ", record.viewId, " of actor ",
             record.ownerActor, record.isMine ? " (mine)" : "");
  return object;
}

NetworkView* NetworkObjects::Find(std::int32_t viewId) const {
  const auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.Get();
}

std::size_t NetworkObjects::AliveCount() const {
  std::size_t alive = 0;
  for (const auto& [id, view] : views_) alive += view ? 1 : 0;
  return alive;
}

void NetworkObjects::OnNetworkInstantiate(const NetworkObjectRecord& object) {
  std::erase_if(views_, [](const auto& entry) { return !entry.second; });
  Spawn(object);
}

void NetworkObjects::OnNetworkDestroy(const NetworkObjectRecord& object) {
  const auto it = views_.find(object.viewId);
  if (it == views_.end()) return;
  // Asks the view's own scene, which need not be the active one any more.
  if (NetworkView* view = it->second.Get()) view->GetScene().Destroy(view->GetObject());
  views_.erase(it);
}

void NetworkObjects::OnStateReceived(const NetworkState& state) {
  if (NetworkView* view = Find(state.viewId)) view->ReceiveState(state);
}

void NetworkObjects::OnEvent(const NetworkEvent& event) {
  // View id 0 means the event is aimed at no view.
  if (event.viewId == 0) return;
  if (NetworkView* view = Find(event.viewId)) view->ReceiveEvent(event);
}

}  // namespace gh
