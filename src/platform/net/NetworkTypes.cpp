/*
 * Turns a "HOST:PORT" text into connection settings and gives each client state a fixed name.
 */
#include "platform/net/NetworkTypes.h"

#include <charconv>

namespace gh {

std::optional<NetworkSettings> NetworkSettings::FromAddress(std::string_view address) {
  // The last colon splits the text, so a host may hold colons itself: "::1:7000" gives host "::1"
  // and port 7000.
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= address.size()) {
    return std::nullopt;
  }
  const std::string_view portText = address.substr(colon + 1);
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // Parsing stops at the first non-digit, so the end check is what rejects "80x". The range check
  // must precede the 16-bit cast below, which would turn 65537 into 1.
  if (ec != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  NetworkSettings settings;
  settings.serverHost = std::string(address.substr(0, colon));
  settings.serverPort = static_cast<std::uint16_t>(port);
  return settings;
}

std::string_view ClientStateName(ClientState state) {
  switch (state) {
    case ClientState::Disconnected:
      return "Disconnected";
    case ClientState::Connecting:
      return "Connecting";
    case ClientState::ConnectedToMaster:
      return "ConnectedToMaster";
    case ClientState::JoiningLobby:
      return "JoiningLobby";
    case ClientState::InLobby:
      return "InLobby";
    case ClientState::JoiningRoom:
      return "JoiningRoom";
    case ClientState::InRoom:
      return "InRoom";
    case ClientState::LeavingRoom:
      return "LeavingRoom";
  }
  return "?";
}

}  // namespace gh
