// Constants of the client-server wire format: header, message ids, channels, field
// limits, failure codes and disconnect causes. Shared by the client and the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gh::net {

// Every datagram starts with this 4-byte header; a msgpack array (the body) follows.
inline constexpr std::uint8_t kMagic0 = 'G';
inline constexpr std::uint8_t kMagic1 = 'H';
inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kHeaderBytes = 4;

// ENet channels: reliable ordered control and events; unreliable sequenced states.
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kStateChannel = 1;
inline constexpr std::size_t kChannelCount = 2;

inline constexpr std::uint16_t kDefaultPort = 27450;

// How often each end of a connection pings the other when nothing reliable is in flight.
// ENet notices a lost peer only by an unanswered reliable command, so a ping must go out
// well within the timeout; beyond that every ping and its answer is two more datagrams
// per client, and states are most of a server's traffic at twenty-odd datagrams a second.
constexpr std::uint32_t PingIntervalMs(std::uint32_t peerTimeoutMs) {
  const std::uint32_t fifth = peerTimeoutMs / 5;
  return fifth < 500 ? 500 : fifth > 2000 ? 2000 : fifth;
}

// Who sends a message type.
enum class Direction : std::uint8_t { ToServer, ToClient };

// Client messages have ids below this one, server messages this one and above.
inline constexpr std::uint8_t kFirstServerMessageId = 64;

// What a message type declares of itself (`kInfo`): its wire id (the header's fourth byte),
// its name in logs and rejections, and who sends it. The ids are the wire's and never change.
struct MessageInfo {
  std::uint8_t id = 0;
  std::string_view name;
  Direction direction = Direction::ToServer;
};

// Hard limits of the wire; the decoder rejects anything beyond them.
struct Limits {
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024;
  static constexpr std::size_t kMaxNameBytes = 64;  // room names, nicknames, template names
  static constexpr std::size_t kMaxVersionBytes = 32;
  static constexpr std::size_t kMaxRegionBytes = 16;
  static constexpr std::size_t kMaxKeyBytes = 32;
  static constexpr std::size_t kMaxStringValueBytes = 128;
  static constexpr std::size_t kMaxMessageTextBytes = 256;
  static constexpr std::size_t kMaxTableEntries = 64;
  static constexpr std::size_t kMaxTableBytes = 4096;  // keys + values of one table
  static constexpr std::size_t kMaxValues = 32;        // instantiation / event data
  static constexpr std::size_t kMaxLobbyProperties = 16;
  static constexpr std::size_t kMaxPlayersInRoom = 16;  // wire bound; rooms are capped lower
  static constexpr std::size_t kMaxRoomListEntries = 256;
  static constexpr std::size_t kMaxStatePayloadBytes = 256;
  static constexpr std::size_t kMaxStatesPerMessage = 8;
  static constexpr std::size_t kMaxStatesPerBatch = 128;
  static constexpr std::int32_t kViewsPerActor = 1000;  // view = actor * 1000 + index
};

// Return codes of failed operations (16-bit signed, as the game's handlers take them).
enum class ErrorCode : std::int16_t {
  Ok = 0,
  InternalError = -1,
  InvalidOperation = -2,
  NotAllowedNow = -3,
  GameVersionMismatch = 32750,
  ProtocolMismatch = 32751,
  UnknownRegion = 32752,
  InvalidName = 32753,
  LimitExceeded = 32754,
  NotOwner = 32755,
  RoomMissing = 32758,
  NoMatchFound = 32760,
  ServerFull = 32762,
  RoomClosed = 32764,
  RoomFull = 32765,
  RoomNameTaken = 32766,
};

std::string_view ErrorCodeName(ErrorCode code);

// Why a connection ended; the server sends its cause as the ENet disconnect data.
enum class DisconnectCause : std::uint32_t {
  None = 0,
  ClientRequest = 1,
  Timeout = 2,
  ConnectFailed = 3,
  ServerShutdown = 4,
  ProtocolMismatch = 5,
  GameVersionMismatch = 6,
  UnknownRegion = 7,
  ServerFull = 8,
  MalformedData = 9,
  Flooding = 10,
  LoginTimeout = 11,
};

std::string_view DisconnectCauseName(DisconnectCause cause);
DisconnectCause DisconnectCauseFromWire(std::uint32_t data);

// Which operation an OperationFailed reply refers to.
enum class Operation : std::uint8_t {
  CreateRoom = 1,
  JoinRoom = 2,
  JoinRandomRoom = 3,
  JoinOrCreateRoom = 4,
  JoinLobby = 5,
  SetNickname = 6,
  SetPlayerProperties = 7,
  SetRoomProperties = 8,
  Instantiate = 9,
  Destroy = 10,
  RaiseEvent = 11,
  SendState = 12,
  LeaveRoom = 13,
};

std::string_view OperationName(Operation op);

// Who receives a raised event.
enum class ReceiverGroup : std::uint8_t { Others = 0, All = 1, MasterClient = 2 };

}  // namespace gh::net
