// The game's single access point to the online connection: connects to the master server
// of the region the player chose with the game's version, joins the lobby, leaves rooms,
// remembers the chosen region, and turns the service's callbacks into events of one handler
// each, which the room browser sets. One lives at a time (a second one removes itself).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/RegionTable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetworkCallbacks.h"

namespace gh {

class NetworkService;

class NetworkSessionManager : public Component, public NetworkCallbacks {
  GH_COMPONENT(NetworkSessionManager)
 public:
  // --- fields
  std::string gameVersion = "1";  // given to the service before connecting

  // One handler each; setting one replaces the previous handler.
  Slot<> onConnectedToMasterEvent;
  Slot<> onJoinedLobbyEvent;
  Slot<> onJoinedRoomEvent;  // created or joined
  Slot<std::int16_t, const std::string&> onJoinRoomFailedEvent;
  Slot<std::int16_t, const std::string&> onCreateRoomFailedEvent;
  Slot<std::int16_t, const std::string&> onJoinRandomFailedEvent;
  Slot<const std::vector<RoomInfo>&> onRoomListUpdateEvent;

  // The live manager (empty once it is destroyed).
  static NetworkSessionManager* Instance(const Engine& engine);
  // The region table, shared by every manager.
  static std::span<const RegionEntry> regions() { return RegionTable::All(); }

  // --- operations
  // Connects in the stored region with `gameVersion`, unless connected and ready already.
  void ConnectToMasterServer();
  // Disconnects, then connects as above (the way to move to another region).
  void ReconnectToMasterServer();
  // Leaves the current room if any, then enters the default lobby.
  void JoinLobby();
  // Leaves the current room, if the client is in one.
  void LeaveRoom();
  // The service's fixed region becomes the stored region.
  void ApplyRegionSettings();

  // --- the stored region ("eu" when none is stored; other codes are kept as they are)
  static std::string GetRegion(Engine& engine);
  static void SetRegion(Engine& engine, std::string_view code);
  // The table's readable name of `code`; "(Error!)" for a code outside the table.
  static std::string ConvertFromRegionCodeToReadable(std::string_view code);

  NetworkService& Service() const;

  // --- lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // --- the service's callbacks
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(std::int16_t code, const std::string& message) override;
  void OnCreateRoomFailed(std::int16_t code, const std::string& message) override;
  void OnJoinRandomFailed(std::int16_t code, const std::string& message) override;
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;

  static void Reflect(TypeBuilder<NetworkSessionManager>& t);

 private:
  bool duplicate_ = false;  // another manager was alive: this one removes itself
  bool listening_ = false;
};

}  // namespace gh
