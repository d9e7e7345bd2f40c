// The listener interface of the networking service: override what you need. Every call
// arrives on the main thread from NetworkService::Service(), never from another thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/NetworkTypes.h"

namespace gh {

class NetworkCallbacks {
 public:
  virtual ~NetworkCallbacks() = default;

  // --- connection ---
  // After logging in to the region, and again after leaving a room (back on the region's
  // master connection, not in the lobby).
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(net::DisconnectCause cause) {}

  // --- lobby ---
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // Changed rooms only (the first update after joining lists every room).
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {}

  // --- rooms ---
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(std::int16_t code, const std::string& message) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(std::int16_t code, const std::string& message) {}
  virtual void OnJoinRandomFailed(std::int16_t code, const std::string& message) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const Player& player) {}
  virtual void OnPlayerLeftRoom(const Player& player) {}
  virtual void OnPlayerPropertiesUpdate(const Player& player, const net::PropertyTable& changed) {}
  virtual void OnPlayerNicknameChanged(const Player& player) {}
  virtual void OnRoomPropertiesUpdate(const net::PropertyTable& changed) {}
  virtual void OnMasterClientSwitched(const Player& newMaster) {}
  // Any other operation the server refused (destroying or creating what is not ours...).
  virtual void OnOperationRefused(net::Operation op, std::int16_t code,
                                  const std::string& message) {}

  // --- networked objects, events, states ---
  // Another client's object, or every existing one when this client joins a room. Objects
  // this client creates are returned by Instantiate instead.
  virtual void OnNetworkInstantiate(const NetworkObjectRecord& object) {}
  // An object is gone: its owner destroyed it or left, the server refused this client's
  // own creation, or this client left the room (every object goes).
  virtual void OnNetworkDestroy(const NetworkObjectRecord& object) {}
  virtual void OnEvent(const NetworkEvent& event) {}
  virtual void OnStateReceived(const NetworkState& state) {}
};

}  // namespace gh
