/*
 * Puts the engine's NetworkService behind one scene component. Awake decides which manager is the
 * live one; a later one marks itself a duplicate and does not register for callbacks. Operations
 * go through Service() to the shared service, and the stored region and the game version are set
 * on it before a connection starts. Results come back through the callback methods, which pass
 * them to the matching slot, so a handler must be set before the result arrives.
 */
#include "multiplayer/NetworkSessionManager.h"

#include "multiplayer/StoredRegion.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkService.h"

namespace gh {
NetworkSessionManager* NetworkSessionManager::Instance(const Engine& engine) {
  return engine.Instance<NetworkSessionManager>();
}

void NetworkSessionManager::Reflect(TypeBuilder<NetworkSessionManager>& t) {
  using json = nlohmann::json;
  // Driver reads go to the engine's live manager.
  const auto service = [](Engine& e) -> const NetworkService* {
    // Looked up again at each read, so the values follow whichever manager is live, and a read
    // with none alive gives null or false.
    const NetworkSessionManager* m = Instance(e);
    return m ? &m->Service() : nullptr;
  };
  t.Method("ConnectToMasterServer", &NetworkSessionManager::ConnectToMasterServer)
      .Method("ReconnectToMasterServer", &NetworkSessionManager::ReconnectToMasterServer)
      .Method("JoinLobby", &NetworkSessionManager::JoinLobby)
      .Method("LeaveRoom", &NetworkSessionManager::LeaveRoom)
      .Method("ApplyRegionSettings", &NetworkSessionManager::ApplyRegionSettings)
      .Field("gameVersion", &NetworkSessionManager::gameVersion)
      .ClassValue("State",
                  [service](Engine& e) {
                    const NetworkService* s = service(e);
                    return s ? json(ClientStateName(s->State())) : json(nullptr);
                  })
      .ClassValue("IsConnectedAndReady",
                  [service](Engine& e) {
                    const NetworkService* s = service(e);
                    return json(s && s->IsConnectedAndReady());
                  })
      .ClassValue("InLobby",
                  [service](Engine& e) {
                    const NetworkService* s = service(e);
                    return json(s && s->InLobby());
                  })
      .ClassValue("InRoom",
                  [service](Engine& e) {
                    const NetworkService* s = service(e);
                    return json(s && s->InRoom());
                  })
      .ClassValue("CurrentRegion",
                  [service](Engine& e) {
                    const NetworkService* s = service(e);
                    return s ? json(s->CurrentRegion()) : json(nullptr);
                  })
      .ClassValue("Region",
                  [](Engine& e) { return Instance(e) ? json(GetRegion(e)) : json(nullptr); });
}

NetworkService& NetworkSessionManager::Service() const {
  return GetEngine().Require<NetworkService>();
}

// ---------------------------------------------------------------- lifecycle

void NetworkSessionManager::Awake() {
  // The instance is checked before SetInstance below, so a second manager cannot take the place of
  // the first.
  NetworkSessionManager* live = Instance(GetEngine());
  if (live != nullptr && live != this) {
    // Remembered because OnEnable tests it: the object being destroyed must not become a callback
    // target.
    duplicate_ = true;
    Log::Info("multiplayer: a session manager is already alive; the new one removes itself");
    GetScene().Destroy(GetObject());
    return;
  }
  GetEngine().SetInstance(this);
  // The service belongs to the engine, not to this component, so it can still be in a room when a
  // new manager wakes; that room is left here.
  if (Service().InRoom()) Service().LeaveRoom();
}

void NetworkSessionManager::OnEnable() {
  if (duplicate_ || listening_) return;
  Service().AddCallbackTarget(this);
  listening_ = true;
}

void NetworkSessionManager::OnDisable() {
  // OnDestroy calls this method too, so after a normal disable the second call ends here instead
  // of removing the target twice.
  if (!listening_) return;
  if (NetworkService* service = GetEngine().Find<NetworkService>()) {
    service->RemoveCallbackTarget(this);
  }
  listening_ = false;
}

void NetworkSessionManager::OnDestroy() {
  OnDisable();
}

// ---------------------------------------------------------------- operations

void NetworkSessionManager::ConnectToMasterServer() {
  NetworkService& service = Service();
  // This return also skips the region: a region stored while connected takes effect through
  // ReconnectToMasterServer, not through another call here.
  if (service.IsConnectedAndReady()) return;
  // ConnectUsingSettings takes no arguments, so the region and the version have to be on the
  // service before it runs.
  ApplyRegionSettings();
  service.SetGameVersion(gameVersion);
  service.ConnectUsingSettings();
}

void NetworkSessionManager::ReconnectToMasterServer() {
  // Comes first because ConnectToMasterServer returns without doing anything while the service is
  // still connected and ready.
  Service().Disconnect();
  ConnectToMasterServer();
}

void NetworkSessionManager::JoinLobby() {
  // LeaveRoom checks for a room itself, so this is harmless when the client is in none.
  LeaveRoom();
  Service().JoinLobby();
}

void NetworkSessionManager::LeaveRoom() {
  if (Service().InRoom()) Service().LeaveRoom();
}

void NetworkSessionManager::ApplyRegionSettings() {
  Service().SetFixedRegion(GetRegion(GetEngine()));
}

std::string NetworkSessionManager::GetRegion(Engine& engine) {
  return StoredRegion::Get(engine);
}

void NetworkSessionManager::SetRegion(Engine& engine, std::string_view code) {
  StoredRegion::Set(engine, code);
}

std::string NetworkSessionManager::ConvertFromRegionCodeToReadable(std::string_view code) {
  return std::string(RegionTable::ReadableName(code));
}

// ---------------------------------------------------------------- callbacks

void NetworkSessionManager::OnConnectedToMaster() {
  onConnectedToMasterEvent();
}

void NetworkSessionManager::OnJoinedLobby() {
  onJoinedLobbyEvent();
}

void NetworkSessionManager::OnJoinedRoom() {
  onJoinedRoomEvent();
}

void NetworkSessionManager::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
  onJoinRoomFailedEvent(code, message);
}

void NetworkSessionManager::OnCreateRoomFailed(std::int16_t code, const std::string& message) {
  onCreateRoomFailedEvent(code, message);
}

void NetworkSessionManager::OnJoinRandomFailed(std::int16_t code, const std::string& message) {
  onJoinRandomFailedEvent(code, message);
}

void NetworkSessionManager::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  onRoomListUpdateEvent(rooms);
}

}  // namespace gh
