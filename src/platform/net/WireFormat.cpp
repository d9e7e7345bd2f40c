/*
 * Turns the wire's numeric enums into readable text, and the raw number that arrives with an ENet
 * disconnect back into a cause. The name functions are plain switches over literals, so the
 * returned views stay valid for the whole program and nobody frees them. The functions share no
 * state and can be called in any order.
 */
#include "platform/net/WireFormat.h"

namespace gh::net {

// The switch has no default on purpose to the reader's benefit: a compiler that warns about
// unhandled enumerators can then point at a code added to the enum but not here.
std::string_view ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Ok:
      return "Ok";
    case ErrorCode::InternalError:
      return "InternalError";
    case ErrorCode::InvalidOperation:
      return "InvalidOperation";
    case ErrorCode::NotAllowedNow:
      return "NotAllowedNow";
    case ErrorCode::GameVersionMismatch:
      return "GameVersionMismatch";
    case ErrorCode::ProtocolMismatch:
      return "ProtocolMismatch";
    case ErrorCode::UnknownRegion:
      return "UnknownRegion";
    case ErrorCode::InvalidName:
      return "InvalidName";
    case ErrorCode::LimitExceeded:
      return "LimitExceeded";
    case ErrorCode::NotOwner:
      return "NotOwner";
    case ErrorCode::RoomMissing:
      return "RoomMissing";
    case ErrorCode::NoMatchFound:
      return "NoMatchFound";
    case ErrorCode::ServerFull:
      return "ServerFull";
    case ErrorCode::RoomClosed:
      return "RoomClosed";
    case ErrorCode::RoomFull:
      return "RoomFull";
    case ErrorCode::RoomNameTaken:
      return "RoomNameTaken";
  }
  // Reached by a value outside the enumerators, for example ErrorCode(5) cast from a received
  // number.
  return "Unknown";
}

std::string_view DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None:
      return "None";
    case DisconnectCause::ClientRequest:
      return "ClientRequest";
    case DisconnectCause::Timeout:
      return "Timeout";
    case DisconnectCause::ConnectFailed:
      return "ConnectFailed";
    case DisconnectCause::ServerShutdown:
      return "ServerShutdown";
    case DisconnectCause::ProtocolMismatch:
      return "ProtocolMismatch";
    case DisconnectCause::GameVersionMismatch:
      return "GameVersionMismatch";
    case DisconnectCause::UnknownRegion:
      return "UnknownRegion";
    case DisconnectCause::ServerFull:
      return "ServerFull";
    case DisconnectCause::MalformedData:
      return "MalformedData";
    case DisconnectCause::Flooding:
      return "Flooding";
    case DisconnectCause::LoginTimeout:
      return "LoginTimeout";
  }
  return "Unknown";
}

DisconnectCause DisconnectCauseFromWire(std::uint32_t data) {
  // One upper bound is enough because the causes run without gaps from 0 to LoginTimeout: 11 gives
  // LoginTimeout, 12 gives None. A cause appended after LoginTimeout must become the new bound, or
  // it will be read as None.
  if (data > static_cast<std::uint32_t>(DisconnectCause::LoginTimeout)) {
    return DisconnectCause::None;
  }
  return static_cast<DisconnectCause>(data);
}

std::string_view OperationName(Operation op) {
  switch (op) {
    case Operation::CreateRoom:
      return "CreateRoom";
    case Operation::JoinRoom:
      return "JoinRoom";
    case Operation::JoinRandomRoom:
      return "JoinRandomRoom";
    case Operation::JoinOrCreateRoom:
      return "JoinOrCreateRoom";
    case Operation::JoinLobby:
      return "JoinLobby";
    case Operation::SetNickname:
      return "SetNickname";
    case Operation::SetPlayerProperties:
      return "SetPlayerProperties";
    case Operation::SetRoomProperties:
      return "SetRoomProperties";
    case Operation::Instantiate:
      return "Instantiate";
    case Operation::Destroy:
      return "Destroy";
    case Operation::RaiseEvent:
      return "RaiseEvent";
    case Operation::SendState:
      return "SendState";
    case Operation::LeaveRoom:
      return "LeaveRoom";
  }
  // Operations start at 1, so a zero byte cast to Operation ends here too.
  return "Unknown";
}

}  // namespace gh::net
