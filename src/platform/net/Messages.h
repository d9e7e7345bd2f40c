// The wire structs: one plain struct per message type, and `Message`, the variant that
// the codec encodes and decodes. No runtime state lives here.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/net/PropertyTable.h"
#include "platform/net/Value.h"
#include "platform/net/WireFormat.h"

namespace gh::net {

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

  // The defaulted comparison covers the fields in declaration order, so a field added later joins
  // it by itself, provided its type has an equality operator.
  bool operator==(const RoomOptions&) const = default;
};

// One room of a lobby's room list; playerCount 0 means the room is gone or closed.
struct RoomListEntry {
  std::string name;
  std::uint8_t playerCount = 0;
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  PropertyTable listedProperties;

  bool operator==(const RoomListEntry&) const = default;
};

// Shared by JoinedRoom, which carries a list of these, and PlayerEntered, which carries one, so a
// field added here changes both messages.
struct PlayerRecord {
  std::int32_t actorNumber = 0;
  std::string nickname;
  PropertyTable properties;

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

  // Position and rotation compare as exact floats: a NaN makes a record unequal to itself, and a
  // quaternion differs from its negation although both describe the same rotation.
  bool operator==(const ObjectRecord&) const = default;
};

// --- client -> server ---

struct Hello {
  // The tag TypeOf reads for this alternative. Being static, it takes no space in the object and
  // plays no part in the comparison.
  static constexpr MessageType kType = MessageType::Hello;
  std::string gameVersion;
  std::string region;
  std::string nickname;
  PropertyTable playerProperties;
  bool operator==(const Hello&) const = default;
};
// There are no fields because the type alone is the request; any two values compare equal.
struct JoinLobby {
  static constexpr MessageType kType = MessageType::JoinLobby;
  bool operator==(const JoinLobby&) const = default;
};
struct LeaveLobby {
  static constexpr MessageType kType = MessageType::LeaveLobby;
  bool operator==(const LeaveLobby&) const = default;
};
struct CreateRoom {
  static constexpr MessageType kType = MessageType::CreateRoom;
  std::string name;
  RoomOptions options;
  bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
  static constexpr MessageType kType = MessageType::JoinRoom;
  std::string name;
  bool operator==(const JoinRoom&) const = default;
};
struct JoinRandomRoom {
  static constexpr MessageType kType = MessageType::JoinRandomRoom;
  PropertyTable expectedProperties;     // must equal the room's listed values
  std::uint8_t expectedMaxPlayers = 0;  // 0: any
  bool operator==(const JoinRandomRoom&) const = default;
};
struct JoinOrCreateRoom {
  // Holds the same two fields as CreateRoom, so only the message type tells a receiver whether
  // joining an existing room is acceptable.
  static constexpr MessageType kType = MessageType::JoinOrCreateRoom;
  std::string name;
  RoomOptions options;
  bool operator==(const JoinOrCreateRoom&) const = default;
};
struct LeaveRoom {
  static constexpr MessageType kType = MessageType::LeaveRoom;
  bool operator==(const LeaveRoom&) const = default;
};
struct SetNickname {
  static constexpr MessageType kType = MessageType::SetNickname;
  std::string nickname;
  bool operator==(const SetNickname&) const = default;
};
struct SetPlayerProperties {
  static constexpr MessageType kType = MessageType::SetPlayerProperties;
  // With an old table of a=1, b=2 and b=3 sent here, replace leaves just b=3, while a merge leaves
  // a=1, b=3.
  PropertyTable properties;
  bool replace = false;  // true: the table replaces the old one; false: merged into it
  bool operator==(const SetPlayerProperties&) const = default;
};
// Unlike SetPlayerProperties there is no replace flag, so the message cannot ask for the whole
// table to be swapped.
struct SetRoomProperties {
  static constexpr MessageType kType = MessageType::SetRoomProperties;
  PropertyTable changes;
  bool operator==(const SetRoomProperties&) const = default;
};
// The view id is chosen by the client inside its own range (actor * 1000 + index).
struct Instantiate {
  static constexpr MessageType kType = MessageType::Instantiate;
  // Actor 3 with index 7 gives 3007. The actor number is thus bounded by the 32-bit field: 2147482
  // is the last actor whose thousand ids all fit.
  std::int32_t viewId = 0;
  std::string templateName;
  std::uint8_t group = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<Value> data;
  bool operator==(const Instantiate&) const = default;
};
struct Destroy {
  static constexpr MessageType kType = MessageType::Destroy;
  std::int32_t viewId = 0;
  bool operator==(const Destroy&) const = default;
};
// Carries no sender; the matching Event adds senderActor and drops the receiver group, which
// matters only for choosing whom to relay to.
struct RaiseEvent {
  static constexpr MessageType kType = MessageType::RaiseEvent;
  std::uint8_t code = 0;
  ReceiverGroup receivers = ReceiverGroup::Others;
  std::int32_t viewId = 0;  // 0: not aimed at a networked object
  std::vector<Value> data;
  bool operator==(const RaiseEvent&) const = default;
};
// Has no kType and is not an alternative of Message, so it travels only inside SendState. The
// payload is raw bytes, not Values, and this layer gives it no meaning.
struct StateEntry {
  std::int32_t viewId = 0;
  std::vector<std::uint8_t> payload;
  bool operator==(const StateEntry&) const = default;
};
struct SendState {
  static constexpr MessageType kType = MessageType::SendState;
  std::vector<StateEntry> entries;
  bool operator==(const SendState&) const = default;
};

// --- server -> client ---

struct Welcome {
  static constexpr MessageType kType = MessageType::Welcome;
  std::string region;
  // A rate of 20 means one tick per 50 ms. The default is 0, so check it before dividing by it.
  std::uint16_t tickRateHz = 0;
  bool operator==(const Welcome&) const = default;
};
struct ConnectRefused {
  static constexpr MessageType kType = MessageType::ConnectRefused;
  // The default reads as success, so whoever builds a refusal must set the code explicitly.
  ErrorCode code = ErrorCode::Ok;
  std::string message;
  bool operator==(const ConnectRefused&) const = default;
};
struct JoinedLobby {
  static constexpr MessageType kType = MessageType::JoinedLobby;
  bool operator==(const JoinedLobby&) const = default;
};
struct LeftLobby {
  static constexpr MessageType kType = MessageType::LeftLobby;
  bool operator==(const LeftLobby&) const = default;
};
struct RoomList {
  static constexpr MessageType kType = MessageType::RoomList;
  // An entry whose playerCount is 0 reports a room to take out of the list, not an empty one to
  // show.
  std::vector<RoomListEntry> rooms;
  bool operator==(const RoomList&) const = default;
};
// The room's existing networked objects follow as Instantiated messages.
struct JoinedRoom {
  static constexpr MessageType kType = MessageType::JoinedRoom;
  std::string name;
  // Tells the receiver which actor number is its own; it is the master client when this equals
  // masterActor.
  std::int32_t localActor = 0;
  std::int32_t masterActor = 0;
  bool created = false;
  RoomOptions options;
  std::vector<PlayerRecord> players;
  bool operator==(const JoinedRoom&) const = default;
};
struct OperationFailed {
  static constexpr MessageType kType = MessageType::OperationFailed;
  // The default names a real operation, not a neutral one, so a failure sent without setting it
  // would be blamed on joining a room.
  Operation operation = Operation::JoinRoom;
  ErrorCode code = ErrorCode::Ok;
  std::string message;
  bool operator==(const OperationFailed&) const = default;
};
struct LeftRoom {
  static constexpr MessageType kType = MessageType::LeftRoom;
  bool operator==(const LeftRoom&) const = default;
};
struct PlayerEntered {
  static constexpr MessageType kType = MessageType::PlayerEntered;
  PlayerRecord player;
  bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
  // Only the number is sent, so a receiver that needs the nickname or properties must look them up
  // before dropping its own record of the player.
  static constexpr MessageType kType = MessageType::PlayerLeft;
  std::int32_t actorNumber = 0;
  bool operator==(const PlayerLeft&) const = default;
};
struct PlayerNickname {
  static constexpr MessageType kType = MessageType::PlayerNickname;
  std::int32_t actorNumber = 0;
  std::string nickname;
  bool operator==(const PlayerNickname&) const = default;
};
// The relayed form of SetPlayerProperties: actorNumber says whose table changed, and replace has
// the same meaning as there.
struct PlayerProperties {
  static constexpr MessageType kType = MessageType::PlayerProperties;
  std::int32_t actorNumber = 0;
  PropertyTable properties;
  bool replace = false;
  bool operator==(const PlayerProperties&) const = default;
};
struct RoomProperties {
  static constexpr MessageType kType = MessageType::RoomProperties;
  PropertyTable changes;
  bool operator==(const RoomProperties&) const = default;
};
struct MasterClientChanged {
  static constexpr MessageType kType = MessageType::MasterClientChanged;
  std::int32_t actorNumber = 0;
  bool operator==(const MasterClientChanged&) const = default;
};
// Wraps the full ObjectRecord, which adds the ownerActor that the client's Instantiate request
// does not carry.
struct Instantiated {
  static constexpr MessageType kType = MessageType::Instantiated;
  ObjectRecord object;
  bool operator==(const Instantiated&) const = default;
};
struct Destroyed {
  static constexpr MessageType kType = MessageType::Destroyed;
  std::int32_t viewId = 0;
  bool operator==(const Destroyed&) const = default;
};
struct InstantiateRefused {
  static constexpr MessageType kType = MessageType::InstantiateRefused;
  // The client picked this id itself, so it can match the refusal to the object it asked for.
  std::int32_t viewId = 0;
  ErrorCode code = ErrorCode::Ok;
  std::string message;
  bool operator==(const InstantiateRefused&) const = default;
};
struct Event {
  static constexpr MessageType kType = MessageType::Event;
  std::int32_t senderActor = 0;
  std::uint8_t code = 0;
  std::int32_t viewId = 0;
  std::vector<Value> data;
  bool operator==(const Event&) const = default;
};
// A StateEntry plus its sender, since one batch may mix states from several actors.
// Codec::RelayedStateBytes measures one of these when a batch has to be split.
struct RelayedState {
  std::int32_t senderActor = 0;
  std::int32_t viewId = 0;
  std::vector<std::uint8_t> payload;
  bool operator==(const RelayedState&) const = default;
};
// One per client per server tick: the room's states received since the last tick.
struct StateBatch {
  static constexpr MessageType kType = MessageType::StateBatch;
  // A 32-bit millisecond count wraps after about 49.7 days, so compare two times by unsigned
  // subtraction: from 4294967290 to 5 is 11 ms.
  std::uint32_t serverTimeMs = 0;
  std::vector<RelayedState> states;
  bool operator==(const StateBatch&) const = default;
};

using Message =
    std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandomRoom,
                 JoinOrCreateRoom, LeaveRoom, SetNickname, SetPlayerProperties, SetRoomProperties,
                 Instantiate, Destroy, RaiseEvent, SendState, Welcome, ConnectRefused, JoinedLobby,
                 LeftLobby, RoomList, JoinedRoom, OperationFailed, LeftRoom, PlayerEntered,
                 PlayerLeft, PlayerNickname, PlayerProperties, RoomProperties, MasterClientChanged,
                 Instantiated, Destroyed, InstantiateRefused, Event, StateBatch>;

// Visits the active alternative and reads its static tag; decay strips the const reference so the
// struct's kType can be named. An alternative without kType fails to compile, and the order of the
// variant need not follow the MessageType values.
inline MessageType TypeOf(const Message& message) {
  return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

}  // namespace gh::net
