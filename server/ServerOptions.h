// Settings of the room server, with the defaults of a dedicated server, and the parser of
// its command line (--port, --bind, --max-rooms, --log-level and a few tuning options).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/net/WireFormat.h"

namespace gh::server {

struct ServerOptions {
  std::string bind = "0.0.0.0";
  std::uint16_t port = net::kDefaultPort;  // 0: any free port (tests, embedded server)
  std::size_t maxRooms = 1000;             // over all regions
  std::size_t maxClients = 10000;          // a full room for each of 1,000 rooms
  // Sockets on the port, each read and sent on a thread of its own (Linux); 0: as few as
  // maxClients needs (one up to 4,095 clients, past that one per 2,500).
  std::size_t hosts = 0;
  std::uint8_t maxPlayersPerRoom = 10;
  std::size_t maxObjectsPerPlayer = 32;
  std::uint32_t maxEmptyRoomTtlMs = 60000;
  // A state waits at most one tick before it is relayed; room lists go out once a tick.
  std::uint16_t tickRateHz = 25;        // (20: p99 over 50 ms)
  std::uint32_t pollIntervalMs = 5;     // least time between two reads of the socket
  std::uint32_t peerTimeoutMs = 10000;  // a silent client is dropped after this
  std::uint32_t loginTimeoutMs = 5000;  // time to send Hello after connecting
  std::string requiredGameVersion;      // empty: every version (rooms never mix versions)
  // Flood limits per client: messages per second and burst, for control and state.
  double controlRate = 60.0;
  double controlBurst = 120.0;
  double stateRate = 60.0;
  double stateBurst = 120.0;
  // Rooms per client: at most this many created and not yet closed (empty rooms it left
  // count until their time to live runs out), and created at this rate and burst.
  std::size_t maxRoomsPerClient = 4;
  double roomCreateRate = 0.5;
  double roomCreateBurst = 8.0;
  LogLevel logLevel = LogLevel::Info;
};

struct ParsedArgs {
  std::optional<ServerOptions> options;  // empty on error or --help
  std::string error;                     // set on error
  bool help = false;
};

ParsedArgs ParseServerArgs(std::span<const std::string_view> args);
std::string_view ServerUsage();

}  // namespace gh::server
