// The wire structs: one plain struct per message type, and `Message`, the variant that
// the codec encodes and decodes. Each struct names its wire id and lists its fields once,
// in wire order with their decoding limits; the encoder and the decoder both walk that list.
// Adding a message: a struct here, its entry in `Message`, and the receiving side's handler.
// No runtime state lives here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/net/PropertyTable.h"
#include "platform/net/Value.h"
#include "platform/net/WireFormat.h"

namespace gh::net {

// A field list is `static void Fields(auto& f, auto& m)`, calling for each field in wire
// order one of: f.Int(v[, min[, max]]) (integers and enums; the type's range by default),
// f.Bool(v), f.Text(s, maxBytes), f.Bytes(b, maxBytes), f.Vec3(v), f.Rotation(q) (a unit
// quaternion), f.Table(t), f.Values(list), f.Strings(list, maxCount, maxBytes),
// f.Record(r) (a nested record with its own field list) and f.List(records, maxCount).
// A vector takes three slots of the message's array and a rotation four; every other call one.

// --- shared records ---

// How a room is made; the defaults are the service's defaults for a new room.
struct RoomOptions {
  std::uint8_t maxPlayers = 0;       // 0: the server's cap
  bool isVisible = true;             // listed in the lobby
  bool isOpen = true;                // accepts joins
  std::uint32_t emptyRoomTtlMs = 0;  // how long an empty room survives
  bool cleanupOnLeave = true;        // a leaving player's networked objects are removed
  PropertyTable customProperties;
  std::vector<std::string> lobbyProperties;  // keys of customProperties shown in the lobby

  static void Fields(auto& f, auto& m) {
    f.Int(m.maxPlayers, 0, Limits::kMaxPlayersInRoom);
    f.Bool(m.isVisible);
    f.Bool(m.isOpen);
    f.Int(m.emptyRoomTtlMs);
    f.Bool(m.cleanupOnLeave);
    f.Table(m.customProperties);
    f.Strings(m.lobbyProperties, Limits::kMaxLobbyProperties, Limits::kMaxKeyBytes);
  }
  bool operator==(const RoomOptions&) const = default;
};

// One room of a lobby's room list; playerCount 0 means the room is gone or closed.
struct RoomListEntry {
  std::string name;
  std::uint8_t playerCount = 0;
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  PropertyTable listedProperties;

  static void Fields(auto& f, auto& m) {
    f.Text(m.name, Limits::kMaxNameBytes);
    f.Int(m.playerCount, 0, Limits::kMaxPlayersInRoom);
    f.Int(m.maxPlayers, 0, Limits::kMaxPlayersInRoom);
    f.Bool(m.isOpen);
    f.Table(m.listedProperties);
  }
  bool operator==(const RoomListEntry&) const = default;
};

struct PlayerRecord {
  std::int32_t actorNumber = 0;
  std::string nickname;
  PropertyTable properties;

  static void Fields(auto& f, auto& m) {
    f.Int(m.actorNumber, 1);
    f.Text(m.nickname, Limits::kMaxNameBytes);
    f.Table(m.properties);
  }
  bool operator==(const PlayerRecord&) const = default;
};

// A networked object as every client creates it.
struct ObjectRecord {
  std::int32_t viewId = 0;
  std::int32_t ownerActor = 0;
  std::string templateName;
  std::uint8_t group = 0;
  glm::vec3 position{0.0f};
  // The constructor takes w first, so this default is the identity rotation and not a turn about
  // x.
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<Value> data;

  static void Fields(auto& f, auto& m) {
    f.Int(m.viewId, 1);
    f.Int(m.ownerActor, 0);
    f.Text(m.templateName, Limits::kMaxNameBytes);
    f.Int(m.group);
    f.Vec3(m.position);
    f.Rotation(m.rotation);
    f.Values(m.data);
  }
  bool operator==(const ObjectRecord&) const = default;
};

// --- client -> server ---

struct Hello {
  static constexpr MessageInfo kInfo{1, "Hello", Direction::ToServer};
  std::string gameVersion;
  std::string region;
  std::string nickname;
  PropertyTable playerProperties;
  static void Fields(auto& f, auto& m) {
    f.Text(m.gameVersion, Limits::kMaxVersionBytes);
    f.Text(m.region, Limits::kMaxRegionBytes);
    f.Text(m.nickname, Limits::kMaxNameBytes);
    f.Table(m.playerProperties);
  }
  bool operator==(const Hello&) const = default;
};
struct JoinLobby {
  static constexpr MessageInfo kInfo{2, "JoinLobby", Direction::ToServer};
  bool operator==(const JoinLobby&) const = default;
};
struct LeaveLobby {
  static constexpr MessageInfo kInfo{3, "LeaveLobby", Direction::ToServer};
  bool operator==(const LeaveLobby&) const = default;
};
struct CreateRoom {
  static constexpr MessageInfo kInfo{4, "CreateRoom", Direction::ToServer};
  std::string name;
  RoomOptions options;
  static void Fields(auto& f, auto& m) {
    f.Text(m.name, Limits::kMaxNameBytes);
    f.Record(m.options);
  }
  bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
  static constexpr MessageInfo kInfo{5, "JoinRoom", Direction::ToServer};
  std::string name;
  static void Fields(auto& f, auto& m) { f.Text(m.name, Limits::kMaxNameBytes); }
  bool operator==(const JoinRoom&) const = default;
};
struct JoinRandomRoom {
  static constexpr MessageInfo kInfo{6, "JoinRandomRoom", Direction::ToServer};
  PropertyTable expectedProperties;     // must equal the room's listed values
  std::uint8_t expectedMaxPlayers = 0;  // 0: any
  static void Fields(auto& f, auto& m) {
    f.Table(m.expectedProperties);
    f.Int(m.expectedMaxPlayers, 0, Limits::kMaxPlayersInRoom);
  }
  bool operator==(const JoinRandomRoom&) const = default;
};
struct JoinOrCreateRoom {
  static constexpr MessageInfo kInfo{7, "JoinOrCreateRoom", Direction::ToServer};
  std::string name;
  RoomOptions options;
  static void Fields(auto& f, auto& m) {
    f.Text(m.name, Limits::kMaxNameBytes);
    f.Record(m.options);
  }
  bool operator==(const JoinOrCreateRoom&) const = default;
};
struct LeaveRoom {
  static constexpr MessageInfo kInfo{8, "LeaveRoom", Direction::ToServer};
  bool operator==(const LeaveRoom&) const = default;
};
struct SetNickname {
  static constexpr MessageInfo kInfo{9, "SetNickname", Direction::ToServer};
  std::string nickname;
  static void Fields(auto& f, auto& m) { f.Text(m.nickname, Limits::kMaxNameBytes); }
  bool operator==(const SetNickname&) const = default;
};
struct SetPlayerProperties {
  static constexpr MessageInfo kInfo{10, "SetPlayerProperties", Direction::ToServer};
  PropertyTable properties;
  bool replace = false;  // true: the table replaces the old one; false: merged into it
  static void Fields(auto& f, auto& m) {
    f.Table(m.properties);
    f.Bool(m.replace);
  }
  bool operator==(const SetPlayerProperties&) const = default;
};
struct SetRoomProperties {
  static constexpr MessageInfo kInfo{11, "SetRoomProperties", Direction::ToServer};
  PropertyTable changes;
  static void Fields(auto& f, auto& m) { f.Table(m.changes); }
  bool operator==(const SetRoomProperties&) const = default;
};
// The view id is chosen by the client inside its own range (actor * 1000 + index).
struct Instantiate {
  static constexpr MessageInfo kInfo{12, "Instantiate", Direction::ToServer};
  std::int32_t viewId = 0;
  std::string templateName;
  std::uint8_t group = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<Value> data;
  static void Fields(auto& f, auto& m) {
    f.Int(m.viewId, 1);
    f.Text(m.templateName, Limits::kMaxNameBytes);
    f.Int(m.group);
    f.Vec3(m.position);
    f.Rotation(m.rotation);
    f.Values(m.data);
  }
  bool operator==(const Instantiate&) const = default;
};
struct Destroy {
  static constexpr MessageInfo kInfo{13, "Destroy", Direction::ToServer};
  std::int32_t viewId = 0;
  static void Fields(auto& f, auto& m) { f.Int(m.viewId, 1); }
  bool operator==(const Destroy&) const = default;
};
struct RaiseEvent {
  static constexpr MessageInfo kInfo{14, "RaiseEvent", Direction::ToServer};
  std::uint8_t code = 0;
  ReceiverGroup receivers = ReceiverGroup::Others;
  std::int32_t viewId = 0;  // 0: not aimed at a networked object
  std::vector<Value> data;
  static void Fields(auto& f, auto& m) {
    f.Int(m.code);
    f.Int(m.receivers, 0, 2);
    f.Int(m.viewId, 0);
    f.Values(m.data);
  }
  bool operator==(const RaiseEvent&) const = default;
};
struct StateEntry {
  std::int32_t viewId = 0;
  std::vector<std::uint8_t> payload;
  static void Fields(auto& f, auto& m) {
    f.Int(m.viewId, 1);
    f.Bytes(m.payload, Limits::kMaxStatePayloadBytes);
  }
  bool operator==(const StateEntry&) const = default;
};
struct SendState {
  static constexpr MessageInfo kInfo{15, "SendState", Direction::ToServer};
  std::vector<StateEntry> entries;
  static void Fields(auto& f, auto& m) { f.List(m.entries, Limits::kMaxStatesPerMessage); }
  bool operator==(const SendState&) const = default;
};

// Which interest groups this client hears the states of (group 0 always): `remove` is
// taken out first, then `add` put in. Another client's object in a group not heard sends
// this client no states.
struct SetInterestGroups {
  static constexpr MessageInfo kInfo{16, "SetInterestGroups", Direction::ToServer};
  std::vector<std::uint8_t> remove;
  std::vector<std::uint8_t> add;
  static void Fields(auto& f, auto& m) {
    f.Bytes(m.remove, 256);
    f.Bytes(m.add, 256);
  }
  bool operator==(const SetInterestGroups&) const = default;
};

// --- server -> client ---

struct Welcome {
  static constexpr MessageInfo kInfo{64, "Welcome", Direction::ToClient};
  std::string region;
  std::uint16_t tickRateHz = 0;
  static void Fields(auto& f, auto& m) {
    f.Text(m.region, Limits::kMaxRegionBytes);
    f.Int(m.tickRateHz);
  }
  bool operator==(const Welcome&) const = default;
};
struct ConnectRefused {
  static constexpr MessageInfo kInfo{65, "ConnectRefused", Direction::ToClient};
  ErrorCode code = ErrorCode::Ok;
  std::string message;
  static void Fields(auto& f, auto& m) {
    f.Int(m.code);
    f.Text(m.message, Limits::kMaxMessageTextBytes);
  }
  bool operator==(const ConnectRefused&) const = default;
};
struct JoinedLobby {
  static constexpr MessageInfo kInfo{66, "JoinedLobby", Direction::ToClient};
  bool operator==(const JoinedLobby&) const = default;
};
struct LeftLobby {
  static constexpr MessageInfo kInfo{67, "LeftLobby", Direction::ToClient};
  bool operator==(const LeftLobby&) const = default;
};
struct RoomList {
  static constexpr MessageInfo kInfo{68, "RoomList", Direction::ToClient};
  std::vector<RoomListEntry> rooms;
  static void Fields(auto& f, auto& m) { f.List(m.rooms, Limits::kMaxRoomListEntries); }
  bool operator==(const RoomList&) const = default;
};
// The room's existing networked objects follow as Instantiated messages.
struct JoinedRoom {
  static constexpr MessageInfo kInfo{69, "JoinedRoom", Direction::ToClient};
  std::string name;
  std::int32_t localActor = 0;
  std::int32_t masterActor = 0;
  bool created = false;
  RoomOptions options;
  std::vector<PlayerRecord> players;
  static void Fields(auto& f, auto& m) {
    f.Text(m.name, Limits::kMaxNameBytes);
    f.Int(m.localActor, 1);
    f.Int(m.masterActor, 0);
    f.Bool(m.created);
    f.Record(m.options);
    f.List(m.players, Limits::kMaxPlayersInRoom);
  }
  bool operator==(const JoinedRoom&) const = default;
};
struct OperationFailed {
  static constexpr MessageInfo kInfo{70, "OperationFailed", Direction::ToClient};
  Operation operation = Operation::JoinRoom;
  ErrorCode code = ErrorCode::Ok;
  std::string message;
  static void Fields(auto& f, auto& m) {
    f.Int(m.operation, 1, 13);
    f.Int(m.code);
    f.Text(m.message, Limits::kMaxMessageTextBytes);
  }
  bool operator==(const OperationFailed&) const = default;
};
struct LeftRoom {
  static constexpr MessageInfo kInfo{71, "LeftRoom", Direction::ToClient};
  bool operator==(const LeftRoom&) const = default;
};
struct PlayerEntered {
  static constexpr MessageInfo kInfo{72, "PlayerEntered", Direction::ToClient};
  PlayerRecord player;
  static void Fields(auto& f, auto& m) { f.Record(m.player); }
  bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
  static constexpr MessageInfo kInfo{73, "PlayerLeft", Direction::ToClient};
  std::int32_t actorNumber = 0;
  static void Fields(auto& f, auto& m) { f.Int(m.actorNumber, 1); }
  bool operator==(const PlayerLeft&) const = default;
};
struct PlayerNickname {
  static constexpr MessageInfo kInfo{74, "PlayerNickname", Direction::ToClient};
  std::int32_t actorNumber = 0;
  std::string nickname;
  static void Fields(auto& f, auto& m) {
    f.Int(m.actorNumber, 1);
    f.Text(m.nickname, Limits::kMaxNameBytes);
  }
  bool operator==(const PlayerNickname&) const = default;
};
struct PlayerProperties {
  static constexpr MessageInfo kInfo{75, "PlayerProperties", Direction::ToClient};
  std::int32_t actorNumber = 0;
  PropertyTable properties;
  bool replace = false;
  static void Fields(auto& f, auto& m) {
    f.Int(m.actorNumber, 1);
    f.Table(m.properties);
    f.Bool(m.replace);
  }
  bool operator==(const PlayerProperties&) const = default;
};
struct RoomProperties {
  static constexpr MessageInfo kInfo{76, "RoomProperties", Direction::ToClient};
  PropertyTable changes;
  static void Fields(auto& f, auto& m) { f.Table(m.changes); }
  bool operator==(const RoomProperties&) const = default;
};
struct MasterClientChanged {
  static constexpr MessageInfo kInfo{77, "MasterClientChanged", Direction::ToClient};
  std::int32_t actorNumber = 0;
  static void Fields(auto& f, auto& m) { f.Int(m.actorNumber, 0); }
  bool operator==(const MasterClientChanged&) const = default;
};
struct Instantiated {
  static constexpr MessageInfo kInfo{78, "Instantiated", Direction::ToClient};
  ObjectRecord object;
  static void Fields(auto& f, auto& m) { f.Record(m.object); }
  bool operator==(const Instantiated&) const = default;
};
struct Destroyed {
  static constexpr MessageInfo kInfo{79, "Destroyed", Direction::ToClient};
  std::int32_t viewId = 0;
  static void Fields(auto& f, auto& m) { f.Int(m.viewId, 1); }
  bool operator==(const Destroyed&) const = default;
};
struct InstantiateRefused {
  static constexpr MessageInfo kInfo{80, "InstantiateRefused", Direction::ToClient};
  std::int32_t viewId = 0;
  ErrorCode code = ErrorCode::Ok;
  std::string message;
  static void Fields(auto& f, auto& m) {
    f.Int(m.viewId, 1);
    f.Int(m.code);
    f.Text(m.message, Limits::kMaxMessageTextBytes);
  }
  bool operator==(const InstantiateRefused&) const = default;
};
struct Event {
  static constexpr MessageInfo kInfo{81, "Event", Direction::ToClient};
  std::int32_t senderActor = 0;
  std::uint8_t code = 0;
  std::int32_t viewId = 0;
  std::vector<Value> data;
  static void Fields(auto& f, auto& m) {
    f.Int(m.senderActor, 0);
    f.Int(m.code);
    f.Int(m.viewId, 0);
    f.Values(m.data);
  }
  bool operator==(const Event&) const = default;
};
struct RelayedState {
  std::int32_t senderActor = 0;
  std::int32_t viewId = 0;
  std::vector<std::uint8_t> payload;
  static void Fields(auto& f, auto& m) {
    f.Int(m.senderActor, 1);
    f.Int(m.viewId, 1);
    f.Bytes(m.payload, Limits::kMaxStatePayloadBytes);
  }
  bool operator==(const RelayedState&) const = default;
};
// One per client per server tick: the room's states received since the last tick.
struct StateBatch {
  static constexpr MessageInfo kInfo{82, "StateBatch", Direction::ToClient};
  std::uint32_t serverTimeMs = 0;
  std::vector<RelayedState> states;
  static void Fields(auto& f, auto& m) {
    f.Int(m.serverTimeMs);
    f.List(m.states, Limits::kMaxStatesPerBatch);
  }
  bool operator==(const StateBatch&) const = default;
};

using Message =
    std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandomRoom,
                 JoinOrCreateRoom, LeaveRoom, SetNickname, SetPlayerProperties, SetRoomProperties,
                 Instantiate, Destroy, RaiseEvent, SendState, SetInterestGroups, Welcome,
                 ConnectRefused, JoinedLobby, LeftLobby, RoomList, JoinedRoom, OperationFailed,
                 LeftRoom, PlayerEntered, PlayerLeft, PlayerNickname, PlayerProperties,
                 RoomProperties, MasterClientChanged, Instantiated, Destroyed, InstantiateRefused,
                 Event, StateBatch>;

inline const MessageInfo& InfoOf(const Message& message) {
  return std::visit(
      [](const auto& m) -> const MessageInfo& { return std::decay_t<decltype(m)>::kInfo; },
      message);
}

namespace detail {
template <std::size_t... I>
constexpr std::string_view NameOfId(std::uint8_t id, std::index_sequence<I...>) {
  std::string_view name = "Unknown";
  ((std::variant_alternative_t<I, Message>::kInfo.id == id
        ? (name = std::variant_alternative_t<I, Message>::kInfo.name, true)
        : false) ||
   ...);
  return name;
}
}  // namespace detail

// The name of the message type with this wire id ("Unknown" when there is none).
constexpr std::string_view MessageName(std::uint8_t id) {
  return detail::NameOfId(id, std::make_index_sequence<std::variant_size_v<Message>>{});
}

// Walks the fields of a record or message in wire order; a struct without fields has none.
template <typename F, typename T>
void WalkFields(F& visitor, T& record) {
  if constexpr (requires { std::remove_const_t<T>::Fields(visitor, record); }) {
    std::remove_const_t<T>::Fields(visitor, record);
  }
}

namespace detail {
// Every id names one type, and the id's range says who sends it.
template <std::size_t... I>
consteval bool WellFormedIds(std::index_sequence<I...>) {
  const MessageInfo infos[] = {std::variant_alternative_t<I, Message>::kInfo...};
  for (std::size_t a = 0; a < sizeof...(I); ++a) {
    if ((infos[a].id >= kFirstServerMessageId) != (infos[a].direction == Direction::ToClient))
      return false;
    for (std::size_t b = a + 1; b < sizeof...(I); ++b) {
      if (infos[a].id == infos[b].id || infos[a].name == infos[b].name) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::WellFormedIds(std::make_index_sequence<std::variant_size_v<Message>>{}),
              "message ids must be unique, below kFirstServerMessageId for client messages");

}  // namespace gh::net
