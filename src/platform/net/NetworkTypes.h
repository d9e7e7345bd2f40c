// The records the networking service hands to the game: players, lobby room entries,
// networked objects, events and states, and the settings that say which server to use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/net/Messages.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/Value.h"
#include "platform/net/WireFormat.h"

namespace gh {

// Which server the client talks to.
struct NetworkSettings {
  std::string serverHost = "127.0.0.1";
  std::uint16_t serverPort = net::kDefaultPort;
  std::uint32_t peerTimeoutMs = 10000;  // silence after which the connection counts as lost

  // "HOST:PORT" (as given to --server); empty when malformed.
  static std::optional<NetworkSettings> FromAddress(std::string_view address);
};

// A member of the current room (or the local player outside rooms, with actor 0).
struct Player {
  std::int32_t actorNumber = 0;
  std::string nickname;
  net::PropertyTable customProperties;
  bool isLocal = false;
};

// One room of the lobby's room list. A room reported with 0 players is gone or closed.
struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  net::PropertyTable customProperties;  // only the properties the room lists for the lobby

  bool RemovedFromList() const { return playerCount == 0; }
};

// A networked object as created on this client (by the local player or by another).
struct NetworkObjectRecord {
  std::int32_t viewId = 0;
  std::int32_t ownerActor = 0;
  std::string templateName;
  std::uint8_t group = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<net::Value> instantiationData;
  bool isMine = false;
};

// What the game asks for when it creates a networked object.
struct InstantiateRequest {
  std::string templateName;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint8_t group = 0;
  std::vector<net::Value> data;
};

struct NetworkEvent {
  std::int32_t senderActor = 0;
  std::uint8_t code = 0;
  std::int32_t viewId = 0;  // 0: not aimed at an object
  std::vector<net::Value> data;
};

// A state of another client's object, relayed by the server's tick.
struct NetworkState {
  std::int32_t viewId = 0;
  std::int32_t senderActor = 0;
  std::uint32_t serverTimeMs = 0;         // server clock when the batch left
  std::span<const std::uint8_t> payload;  // valid during the callback only
};

// Where the client stands, for logs and the automation driver.
enum class ClientState {
  Disconnected,
  Connecting,         // transport or login pending
  ConnectedToMaster,  // logged in, not in lobby nor room
  JoiningLobby,
  InLobby,
  JoiningRoom,
  InRoom,
  LeavingRoom,
};

std::string_view ClientStateName(ClientState state);

}  // namespace gh
